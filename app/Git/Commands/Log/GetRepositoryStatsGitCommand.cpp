/*
 * Turns one git log run into commit counts by weekday, hour, and author and month. The log is
 * fetched as raw bytes and scanned once for commits without a printed time; those times are read
 * from the commits themselves in a second step. The aggregation then walks the log line by line,
 * shifts each time into the chosen zone and does the calendar arithmetic on plain integers.
 * Author, month and time-range totals are gathered first and shaped into the result only after the
 * last line.
 */
#include "Git/Commands/Log/GetRepositoryStatsGitCommand.h"

#include "Git/Commands/Revision/CommitTimes.h"
#include "Git/Repository/GitModule.h"
#include "Git/Text/UnixTime.h"
#include "Runs/GitRequest.h"
#include "platform/Log.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace krel {

namespace {

constexpr qint64 secondsPerDay = 86400;

// Rounds towards minus infinity, where C++ division rounds towards zero. For the second before
// 1970, -1 / 86400 is 0 but floorDiv gives -1, the day before.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Months since year 0 (year * 12 + month - 1) of a day counted from 1970-01-01, Gregorian.
int monthIndexOfDay(qint64 days)
{
    // Counts from 1 March of year 0, so that a leap day falls at the end of its shifted year. Day
    // 0 becomes 719468: era 4, day of era 135080, year of era 369, day of year 306, shifted month
    // 10. That is January 1970, index 23640.
    days += 719468;
    const qint64 era = floorDiv(days, 146097);
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153; // 0 is March
    const int month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // January and February belong to the shifted year that began the March before, so they need
    // one year added.
    const qint64 year = yearOfEra + era * 400 + (month <= 2);
    return int(year * 12 + month - 1);
}

// The zone's offset from UTC, asked of the zone again only when an instant leaves the span
// between two of its transitions: most of a history lies within a few spans.
class ZoneOffsets {
public:
    explicit ZoneOffsets(const QTimeZone& zone) : zone_(zone) {}

    int at(qint64 seconds)
    {
        // The offset holds for from_ up to but not including to_.
        if (seconds < from_ || seconds >= to_)
            refresh(seconds);
        return offset_;
    }

private:
    void refresh(qint64 seconds)
    {
        const QDateTime moment = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
        offset_ = zone_.offsetFromUtc(moment);
        from_ = std::numeric_limits<qint64>::min();
        to_ = std::numeric_limits<qint64>::max();
        // A zone without transitions keeps one offset, so the unlimited span set above stands and
        // no later call refreshes.
        if (!zone_.hasTransitions())
            return;
        // The bounds are clamped so that the span contains at least the instant asked for.
        if (const auto next = zone_.nextTransition(moment); next.atUtc.isValid())
            to_ = std::max(next.atUtc.toSecsSinceEpoch(), seconds + 1);
        // The search looks strictly before its argument; the added second lets a transition at
        // this very instant count as the start of the span.
        if (const auto previous = zone_.previousTransition(moment.addSecs(1)); previous.atUtc.isValid())
            from_ = std::min(previous.atUtc.toSecsSinceEpoch(), seconds);
    }

    QTimeZone zone_;
    // An empty span, so the first call to at() refreshes whatever the instant.
    qint64 from_ = 0;
    qint64 to_ = 0;
    int offset_ = 0;
};

// A line of the log: "<author time> <id> <name>"; git leaves the time out for a date before 1970.
struct LogLine {
    std::string_view time;
    std::string_view sha;
    std::string_view name;
};

// The views point into the caller's buffer and are valid only as long as it is. A line that starts
// with a space yields an empty time, and the name may be empty too; a line too short for a full
// id, or without a space after it, yields nothing.
std::optional<LogLine> splitLogLine(std::string_view line)
{
    const size_t space = line.find(' ');
    constexpr size_t shaLength = 40;
    if (space == std::string_view::npos || line.size() < space + shaLength + 2 || line[space + shaLength + 1] != ' ')
        return std::nullopt;
    return LogLine{line.substr(0, space), line.substr(space + 1, shaLength), line.substr(space + shaLength + 2)};
}

// The commits whose author time git left out: only their lines start with a space.
std::vector<Sha> undatedCommits(const QByteArray& log)
{
    std::vector<Sha> shas;
    // Searches for a newline followed by a space, so dated lines are passed over without being
    // split. The result is the position of the space, or -1 at the end.
    const auto nextLine = [&](qsizetype from) {
        const qsizetype found = log.indexOf("\n ", from);
        return found < 0 ? found : found + 1;
    };
    // The first line has no newline before it and needs its own test.
    for (qsizetype start = log.startsWith(' ') ? 0 : nextLine(0); start >= 0;) {
        qsizetype end = log.indexOf('\n', start);
        if (end < 0)
            end = log.size();
        if (const auto parts = splitLogLine(std::string_view(log.constData() + start, size_t(end - start)));
            parts && parts->time.empty())
            if (const auto sha = Sha::fromString(QByteArrayView(parts->sha.data(), qsizetype(parts->sha.size()))))
                shas.push_back(*sha);
        // Resumes on the newline that ends this line, as it may be the one that introduces the
        // next undated line.
        start = nextLine(end);
    }
    return shas;
}

// The author times of `shas` as their commits hold them, a sign included.
GitResult<GetRepositoryStatsGitCommand::RawDates> rawAuthorDates(const GitModule& gitModule,
                                                                 const std::vector<Sha>& shas,
                                                                 const std::shared_ptr<JobMonitor>& stop)
{
    const auto times = git::revisions::readCommitTimes(gitModule, shas, stop);
    if (!times.ok())
        return times.error();
    GetRepositoryStatsGitCommand::RawDates dates;
    // The keys are hex ids because aggregate() looks them up by the id text in the log line. A
    // commit without a readable author time gets no entry, and its line is skipped there.
    for (const auto& [sha, commitTimes] : times.value())
        if (commitTimes.author)
            dates.emplace(sha.hexString().toStdString(), *commitTimes.author);
    return dates;
}

// Reverses monthIndexOfDay: 23640 / 12 is 1970 and 23640 % 12 + 1 is 1, so the result is 1 January
// 1970 at midnight in the zone.
QDateTime monthStart(int monthIndex, const QTimeZone& zone)
{
    return QDateTime(QDate(monthIndex / 12, monthIndex % 12 + 1, 1), QTime(0, 0), zone);
}

} // namespace

GitResult<RepositoryStats> GetRepositoryStatsGitCommand::execute(
    const GitModule& gitModule, const std::optional<QDateTime>& since, const std::optional<QDateTime>& until,
    const std::shared_ptr<JobMonitor>& stop) const
{
    QStringList arguments{QStringLiteral("log"), QStringLiteral("--no-show-signature"),
                          QStringLiteral("--pretty=format:%at %H %aN")};
    // Whole seconds in git's "@<seconds> <zone>" form: without the zone git guesses what a short
    // number means. git drops a fraction, and author times are whole seconds, so rounding inwards
    // keeps exactly the commits of the period. git holds no date before 1970: such a bound is 1970.
    if (since)
        arguments.append(QStringLiteral("--since=@%1 +0000").arg(std::max<qint64>(0, -floorDiv(-since->toMSecsSinceEpoch(), 1000))));
    // The bounds round in opposite directions: 1500 ms becomes 2 as the lower bound and 1 as the
    // upper one.
    if (until)
        arguments.append(QStringLiteral("--until=@%1 +0000").arg(std::max<qint64>(0, floorDiv(until->toMSecsSinceEpoch(), 1000))));
    arguments.append(QStringLiteral("--"));
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = arguments;
    // git writes a pipe one commit at a time unless told to buffer: a million writes otherwise.
    request.env = {{QStringLiteral("GIT_FLUSH"), QStringLiteral("0")}};
    const auto response = request.run({.stop = stop, .out = StreamOutput::bytes()});
    if (!response.ok())
        return response.error();
    // The undated commits must be resolved before aggregating, which has no access to the
    // repository.
    const QByteArray& log = response.value().stdoutData;
    const auto dates = rawAuthorDates(gitModule, undatedCommits(log), stop);
    if (!dates.ok())
        return dates.error();
    return aggregate(log, dates.value());
}

GitResult<RepositoryStats> GetRepositoryStatsGitCommand::aggregate(const QByteArray& log, const RawDates& rawDates) const
{
    // A deque does not move its elements when it grows at the end, so the string views used as
    // keys keep pointing at live text. In a vector, short names stored inside the strings would
    // move.
    std::deque<std::string> names; // stable storage for the keys below
    // The value is the author's position in both names and monthCounts, which must grow together.
    std::unordered_map<std::string_view, int> authorIndex;
    std::vector<std::unordered_map<int, int>> monthCounts; // per author: month index to commits
    std::array<int, 7> byWeekday{};
    std::array<int, 24> byHour{};
    qint64 oldest = std::numeric_limits<qint64>::max(), newest = std::numeric_limits<qint64>::min();
    int commits = 0;
    ZoneOffsets offsets(timeZone_);

    const char* position = log.constData();
    const char* const end = position + log.size();
    while (position < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(position, '\n', size_t(end - position)));
        if (!lineEnd)
            lineEnd = end;
        const std::string_view line(position, size_t(lineEnd - position));
        position = lineEnd + 1;
        const auto parts = splitLogLine(line);
        qint64 seconds = 0;
        bool dated = false;
        if (parts && !parts->time.empty()) {
            // The whole field has to be a number; digits followed by other text are not accepted
            // here.
            const auto [afterTime, error] = std::from_chars(parts->time.data(), parts->time.data() + parts->time.size(), seconds);
            dated = error == std::errc() && afterTime == parts->time.data() + parts->time.size();
            if (!dated) { // perhaps a time before 1970 that git wrapped into 64 bits
                const auto wrapped = unixSeconds(QString::fromLatin1(parts->time.data(), qsizetype(parts->time.size())));
                dated = wrapped.has_value();
                seconds = wrapped.value_or(0);
            }
        } else if (parts) {
            const auto raw = rawDates.find(std::string(parts->sha));
            dated = raw != rawDates.end();
            if (dated)
                seconds = raw->second;
        }
        // An undated commit is left out of all counts, so that the weekday, hour and author
        // figures cover the same commits.
        if (!dated) {
            logWarning("Cannot parse author date in '" + QString::fromUtf8(line.data(), qsizetype(line.size())) + "'");
            continue;
        }
        const std::string_view name = parts->name;
        // The lookup uses the view into the log; a string is stored only for a name seen for the
        // first time.
        auto found = authorIndex.find(name);
        if (found == authorIndex.end()) {
            names.emplace_back(name);
            found = authorIndex.emplace(names.back(), int(monthCounts.size())).first;
            monthCounts.emplace_back();
        }
        // Adding the offset first lets plain division yield local fields. In UTC, second -1 gives
        // day -1, weekday 3 (Wednesday, with Sunday as 0) and hour 23.
        const qint64 local = seconds + offsets.at(seconds);
        const qint64 day = floorDiv(local, secondsPerDay);
        ++byWeekday[size_t(day + 4 - floorDiv(day + 4, 7) * 7)]; // 1970-01-01 was a Thursday
        // Since the day was rounded down, the remainder is 0 to 86399 and the hour stays within 0
        // to 23.
        ++byHour[size_t((local - day * secondsPerDay) / 3600)];
        ++monthCounts[size_t(found->second)][monthIndexOfDay(day)];
        oldest = std::min(oldest, seconds);
        newest = std::max(newest, seconds);
        ++commits;
    }
    // Also keeps the starting values of oldest and newest, which are no real times, out of the
    // date arithmetic below.
    if (commits < 3)
        return ResultError(ResultError::Kind::noChanges);

    RepositoryStats stats;
    // Days and hours without commits get no entry.
    for (int day = 0; day < 7; ++day)
        if (byWeekday[size_t(day)])
            stats.commitsByDayOfWeek[day] = byWeekday[size_t(day)];
    for (int hour = 0; hour < 24; ++hour)
        if (byHour[size_t(hour)])
            stats.commitsByHourOfDay[hour] = byHour[size_t(hour)];
    // The oldest and newest dates, not the log's last and first: rebased histories are out of order.
    const int firstMonth = monthIndexOfDay(floorDiv(oldest + offsets.at(oldest), secondsPerDay));
    const int lastMonth = monthIndexOfDay(floorDiv(newest + offsets.at(newest), secondsPerDay));
    stats.start = monthStart(firstMonth, timeZone_);
    // The start is rounded down to its month, while the end is the moment of the newest commit.
    stats.end = QDateTime::fromSecsSinceEpoch(newest, timeZone_);
    QList<QDateTime> months;
    months.reserve(lastMonth - firstMonth + 1);
    for (int month = firstMonth; month <= lastMonth; ++month)
        months.append(monthStart(month, timeZone_));

    stats.authorStats.reserve(qsizetype(names.size()));
    for (size_t author = 0; author < names.size(); ++author) {
        AuthorStats entry{QString::fromStdString(names[author]), 0, {}};
        entry.commitsByDate.reserve(months.size());
        // Months without commits are filled with zero, so the lists of all authors have the same
        // length and the same dates at the same positions.
        for (int month = firstMonth; month <= lastMonth; ++month) {
            const auto count = monthCounts[author].find(month);
            const int commitsInMonth = count == monthCounts[author].end() ? 0 : count->second;
            entry.totalCommits += commitsInMonth;
            entry.commitsByDate.append({months[month - firstMonth], commitsInMonth});
        }
        stats.authorStats.append(std::move(entry));
    }
    // Authors with equal totals stay in the order in which the log first names them.
    std::stable_sort(stats.authorStats.begin(), stats.authorStats.end(),
                     [](const AuthorStats& a, const AuthorStats& b) { return a.totalCommits > b.totalCommits; });
    return stats;
}

} // namespace krel
