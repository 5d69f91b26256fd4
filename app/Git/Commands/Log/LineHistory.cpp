/*
 * Runs git's line-range log and turns its output into commits paired with their diff text.
 * streamLineHistory collects git's lines until the next header shows up, gives that one commit's
 * text to parseLineHistory, and queues the result in a Batches object, whose handler joins several
 * results into one list before calling the caller. Both functions find commit boundaries by the
 * NUL that lineHistoryArguments puts before each header, so the arguments and the parser have to
 * change together.
 */
#include "Git/Commands/Log/LineHistory.h"

#include "Git/Commands/Log/RevisionParser.h"
#include "Git/Commands/Revision/CommitTimes.h"
#include "Git/Text/CommitFields.h"
#include "Jobs/Batches.h"
#include "Runs/GitRequest.h"

#include <iterator>

namespace krel::git::log {

namespace {

// The order is the one parseRevisionHeader reads its entries in: hash, name, email, time, subject.
const CommitFields headerFields({QStringLiteral("%H"), QStringLiteral("%aN"), QStringLiteral("%aE"), QStringLiteral("%at"),
                                 QStringLiteral("%s")});

// A header starts its line with a NUL: no line of a diff does.
bool startsHeader(QStringView line) { return line.startsWith(u'\0'); }
// Two characters long, which is why the parser steps over two when it starts from a match of this.
const QString nextHeader = QStringLiteral("\n") + QChar(u'\0');

} // namespace

QStringList lineHistoryArguments(const QString& path, int firstLine, int lastLine, const std::optional<Sha>& sha)
{
    QStringList args{QStringLiteral("-c"), QStringLiteral("core.quotepath=false"), QStringLiteral("log"),
                     QStringLiteral("--no-show-signature"), "--pretty=format:%x00" + headerFields.format(),
                     QStringLiteral("-L"), QStringLiteral("%1,%2:%3").arg(firstLine).arg(lastLine).arg(path)};
    if (sha)
        args << sha->hexString();
    return args;
}

GitResult<std::monostate> streamLineHistory(const GitModule& gitModule, const QString& path, int firstLine,
                                            int lastLine, const std::optional<Sha>& sha,
                                            const std::shared_ptr<JobMonitor>& monitor,
                                            const std::function<void(LineHistory)>& batch, int interval,
                                            int maxInterval)
{
    // The handler merges the queued histories in the order they were added. Revisions and diffs
    // are appended in step, so an index still means the same commit in both lists. Dates are
    // completed once per batch, not once per commit.
    Batches<LineHistory> fresh(
        [&](std::vector<LineHistory> entries) {
            LineHistory history;
            for (LineHistory& entry : entries) {
                std::move(entry.first.begin(), entry.first.end(), std::back_inserter(history.first));
                history.second.append(entry.second);
            }
            revisions::completeLeftOutDates(gitModule, history.first, monitor);
            batch(std::move(history));
        },
        interval, maxInterval);
    // One commit's text at a time, parsed once the next one starts or git ends.
    QString entry;
    // Holds the first parse failure. Once it is set, finishEntry parses and queues nothing more.
    std::optional<ResultError> parseError;
    const auto finishEntry = [&](bool followed) {
        // The text is empty when the very first header arrives, as no commit comes before it.
        if (entry.isEmpty() || parseError)
            return;
        // The line feed before the next commit's header separates the two; it is no part of the diff.
        if (followed && entry.endsWith(u'\n'))
            entry.chop(1);
        // The exchange leaves `entry` empty, ready for the header line that the caller appends
        // next.
        auto parsed = parseLineHistory(std::exchange(entry, QString()));
        if (parsed.ok())
            fresh.add(std::move(parsed.value()));
        else
            parseError = parsed.error();
    };
    const auto canceled = [&] { return monitor && monitor->isCanceled(); };
    const GitRequest request{.currentDir = gitModule.path(), .command = lineHistoryArguments(path, firstLine, lastLine, sha)};
    const auto response = request.run({.monitor = monitor, .out = StreamOutput::lines([&](const QString& line) {
                                           if (canceled())
                                               return;
                                           // The finished commit has to be taken before the line
                                           // is appended, or the new header would end up in the
                                           // previous commit's diff.
                                           if (startsHeader(line))
                                               finishEntry(true);
                                           entry += line;
                                       })});
    // Checked before the response, so a cancelled run is reported as cancelled whatever git
    // returned, and the half-read last commit is not parsed.
    if (canceled())
        return ResultError(ResultError::Kind::canceled);
    if (!response.ok())
        return response.error();
    // No header follows the last commit, so nothing in the loop has finished it. Its closing line
    // feed belongs to the diff and stays.
    finishEntry(false);
    if (parseError)
        return *parseError;
    fresh.flush();
    return std::monostate();
}

// Takes the text of one commit or of many. Text before the first header is skipped, and output
// without a header gives an empty history, not an error.
GitResult<LineHistory> parseLineHistory(const QString& output)
{
    LineHistory history;
    qsizetype start = startsHeader(output) ? 0 : output.indexOf(nextHeader);
    while (start >= 0) {
        // `start` points at the NUL itself for a header that opens the output, but at the line
        // feed before it for later ones: from 0 the header begins at 1, from a match at 120 it
        // begins at 122.
        const qsizetype headerBegin = output[start] == u'\n' ? start + 2 : start + 1;
        qsizetype position = headerBegin;
        const auto fields = headerFields.take(output, position);
        qsizetype fieldsPosition = 0;
        auto revision = fields ? parseRevisionHeader(*fields, fieldsPosition) : nullptr;
        // One unreadable header fails the whole call, and the commits parsed before it are
        // dropped. The message quotes the header's first line with its NULs shown as spaces.
        if (!revision)
            return ResultError(ResultError::Kind::parseError,
                               "Failed to parse revision in '" + output.mid(headerBegin).section(u'\n', 0, 0).replace(QChar(u'\0'), u' ').trimmed() + "'");
        // The diff starts on the header's next line and ends before the next header.
        const qsizetype diffBegin = position < output.size() && output[position] == u'\n' ? position + 1 : position;
        start = output.indexOf(nextHeader, diffBegin);
        history.first.emplace_back(std::move(revision), std::vector<ChangedFile>());
        // Runs up to the line feed before the next header, or to the end of the output for the
        // last commit: with `diffBegin` 50 and `start` 120 the diff is 70 characters long.
        history.second.append(output.sliced(diffBegin, (start < 0 ? output.size() : start) - diffBegin));
    }
    return history;
}

} // namespace krel::git::log
