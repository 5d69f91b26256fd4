/*
 * Runs git blame in porcelain form and turns its text into chunks of lines that share a commit.
 * One index walks the output: parse reads a header line, parseRevisionHeader moves the index over
 * the details of a commit met for the first time, and the loop goes on from the content line.
 * Details come only once per commit, so a table local to parse keeps each commit for its later
 * groups.
 */
#include "Git/Commands/Blame/GetBlameGitCommand.h"

#include "Git/Repository/GitModule.h"
#include "Runs/GitRequest.h"
#include "platform/Log.h"

#include <QHash>
#include <QTimeZone>

namespace krel {

namespace {

// The whole text must be a number: "12" gives 12, while "12a" and an empty text give nothing.
std::optional<int> decimal(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

GitResult<std::vector<BlameChunk>> GetBlameGitCommand::execute(
    const GitModule& gitModule, const QString& path, const std::optional<QString>& revision) const
{
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = QStringList { QStringLiteral("blame"), QStringLiteral("--porcelain") };
    // Without a revision git blames the file as it is in the work tree. The revision has to come
    // before "--", since what follows that is read as a path, even if it looks like an option.
    if (revision)
        request.command << *revision;
    request.command << QStringLiteral("--") << path;
    const auto response = request.run();
    if (!response.ok()) {
        if (isMissing(response.error()))
            return std::vector<BlameChunk>();
        return response.error();
    }
    return parse(response.value().stdoutText);
}

// Goes by git's message, as the error kind is the same for other failures of git. execute turns a
// match into an empty list.
bool GetBlameGitCommand::isMissing(const ResultError& error)
{
    return error.kind == ResultError::Kind::gitUnknownError
        && (error.stderrText.startsWith(QLatin1String("fatal: no such path"))
            || error.stderrText.contains(QLatin1String("fatal: bad revision")));
}

GitResult<std::vector<BlameChunk>> GetBlameGitCommand::parse(const QString& output) const
{
    // Dropping empty parts removes the one after the last newline. Blank source lines stay,
    // because git puts a tab before each content line.
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    QHash<QStringView, RevisionPtr> revisions;
    std::vector<BlameChunk> chunks;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& header = lines[i];
        const auto fields = QStringView(header).split(u' ');
        const auto finalLine = fields.size() >= 3 ? decimal(fields[2]) : std::nullopt;
        if (!finalLine)
            return ResultError(ResultError::Kind::parseError, "Can't parse blame header line: '" + header + "'.");
        // The keys are views into `lines`, which therefore has to outlive the table unchanged. The
        // reference stays valid because nothing else is inserted before the next round.
        RevisionPtr& revision = revisions[fields[0]];
        if (!revision) {
            revision = parseRevisionHeader(lines, i);
            if (!revision)
                return ResultError(ResultError::Kind::parseError, QStringLiteral("Cannot parse blame."));
        } else {
            // Steps off the header, and once more if a filename line follows; the loop's own ++i
            // then leaves the content line.
            ++i;
            if (i < lines.size() && lines[i].startsWith(QLatin1String("filename ")))
                ++i;
        }
        // Only a header with a count opens a chunk, so a group of 3 lines adds one chunk and not
        // three.
        if (fields.size() > 3)
            if (const auto count = decimal(fields[3]))
                chunks.push_back({ *finalLine, *count, revision });
    }
    return chunks;
}

RevisionPtr GetBlameGitCommand::parseRevisionHeader(const QStringList& lines, qsizetype& start) const
{
    struct Expected {
        qsizetype step;
        QLatin1String prefix;
    };
    // Steps count lines from the header line, which is 0. The author's time zone and the four
    // committer lines fill steps 4 to 8, which puts the summary at 9.
    static const Expected author { 1, QLatin1String("author ") }, mail { 2, QLatin1String("author-mail ") },
        time { 3, QLatin1String("author-time ") }, summary { 9, QLatin1String("summary ") };

    // parse passes only lines with at least three fields, so there is a space to cut at.
    const QStringView shaText = QStringView(lines[start]).left(lines[start].indexOf(u' '));
    const auto sha = Sha::fromString(shaText);
    if (!sha) {
        logError("Can not parse sha in '" + shaText.toString() + "'");
        return nullptr;
    }
    RevisionHeader header;
    for (qsizetype k = 1; start + k < lines.size(); ++k) {
        const QString& line = lines[start + k];
        const Expected* expected = nullptr;
        for (const Expected* candidate : { &author, &mail, &time, &summary })
            if (candidate->step == k)
                expected = candidate;
        if (expected) {
            // A different line at a known step means the layout is not the expected one; stopping
            // here keeps a value from landing in the wrong field.
            if (!line.startsWith(expected->prefix)) {
                logError("Unexpected blame prefix in line: '" + line + "'");
                return nullptr;
            }
            const QStringView value = QStringView(line).mid(expected->prefix.size());
            if (expected == &author)
                header.author.name = value.toString();
            else if (expected == &mail)
                header.author.email = trimmedEmail(value);
            else if (expected == &time)
                header.authorDate = QDateTime::fromSecsSinceEpoch(value.toLongLong(), QTimeZone::utc());
            else
                header.message = value.toString();
        } else if (line.startsWith(u'\t')) {
            // `start` is the caller's loop index, so this also moves parse past the details.
            start += k;
            return std::make_shared<const Revision>(*sha, std::move(header));
        }
    }
    // Reached when the output ends before a content line.
    logError(QStringLiteral("Error in parsing blame. Can't reach here."));
    return nullptr;
}

QString GetBlameGitCommand::trimmedEmail(QStringView email) const
{
    // Moves only the ends of the view and copies once at the end: "<a@b>" gives "a@b", and "<>"
    // gives an empty text.
    while (!email.isEmpty() && trimInEmail.contains(email.front()))
        email = email.mid(1);
    while (!email.isEmpty() && trimInEmail.contains(email.back()))
        email.chop(1);
    return email.toString();
}

} // namespace krel
