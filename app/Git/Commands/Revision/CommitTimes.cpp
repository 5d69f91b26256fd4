/*
 * Reads author and committer times from the raw commit objects and fills them in where a loaded
 * commit has an invalid date. All ids go to a single cat-file process, whose batch output is cut
 * into objects by the sizes it announces. The completing functions run git only if a date is
 * missing, and on failure they log a warning and leave the commits as they were.
 */
#include "Git/Commands/Revision/CommitTimes.h"

#include "Git/Repository/GitModule.h"
#include "Git/Text/UnixTime.h"
#include "Runs/GitRequest.h"
#include "platform/Log.h"

#include <QTimeZone>

namespace krel::git::revisions {

namespace {

// The seconds of "<name> <<e-mail>> <seconds> <zone>".
std::optional<qint64> signatureSeconds(const QByteArray& signature)
{
    // Starts after the last ">", so blanks in the name do no harm: "author X Y <x> 86400 +0100"
    // leaves "86400 +0100", and the part before the blank is the seconds.
    const QByteArray fields = signature.sliced(signature.lastIndexOf('>') + 1).trimmed();
    return unixSeconds(QString::fromLatin1(fields.left(fields.indexOf(' '))));
}

// Stops at the first empty line, because a line of the message could start with "author " too.
CommitTimes timesOfCommit(const QByteArray& object)
{
    CommitTimes times;
    for (const QByteArray& line : object.split('\n')) {
        if (line.isEmpty())
            break; // the message follows
        if (line.startsWith("author ") && !times.author)
            times.author = signatureSeconds(line);
        else if (line.startsWith("committer ") && !times.committer)
            times.committer = signatureSeconds(line);
    }
    return times;
}

// Without seconds the result is an invalid date, so the commit still counts as undated.
QDateTime dateOf(const std::optional<qint64>& seconds)
{
    return seconds ? QDateTime::fromSecsSinceEpoch(*seconds, QTimeZone::utc()) : QDateTime();
}

} // namespace

// The result can hold fewer entries than ids were asked for: missing objects and those that are
// not commits are left out, so callers have to look each one up.
GitResult<std::unordered_map<Sha, CommitTimes>> readCommitTimes(const GitModule& gitModule, const std::vector<Sha>& shas,
                                                                const std::shared_ptr<JobMonitor>& stop)
{
    std::unordered_map<Sha, CommitTimes> times;
    if (shas.empty())
        return times;
    QByteArray input;
    for (const Sha& sha : shas)
        input += sha.hexString().toLatin1() + '\n';
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = {QStringLiteral("cat-file"), QStringLiteral("--batch")};
    request.stdinData = input;
    const auto response = request.run({.stop = stop, .out = StreamOutput::bytes()});
    if (!response.ok())
        return response.error();
    // Each object: "<id> <type> <size>\n<content>\n"; a missing one is "<name> missing\n".
    const QByteArray& objects = response.value().stdoutData;
    qsizetype position = 0;
    while (position < objects.size()) {
        const qsizetype headerEnd = objects.indexOf('\n', position);
        if (headerEnd < 0)
            break;
        const QList<QByteArray> header = objects.sliced(position, headerEnd - position).split(' ');
        // A missing object's header has two fields and no content follows it, hence size 0.
        const qsizetype size = header.size() == 3 ? header[2].toLongLong() : 0;
        const auto sha = Sha::fromString(QByteArrayView(header.front()));
        if (sha && header.size() == 3 && header[1] == "commit")
            times.emplace(*sha, timesOfCommit(objects.mid(headerEnd + 1, size)));
        // Steps over the content and its closing newline. With the header's newline at 60 and a
        // size of 200, the content fills 61 to 260, its newline is at 261 and the next header
        // starts at 262. After a missing object it starts at 61.
        position = headerEnd + 1 + (header.size() == 3 ? size + 1 : 0);
    }
    return times;
}

// Works in place: entries keep their position, and those with a valid author date are not touched.
void completeLeftOutDates(const GitModule& gitModule, std::vector<RevisionWithFiles>& commits,
                          const std::shared_ptr<JobMonitor>& stop)
{
    std::vector<Sha> undated;
    for (const RevisionWithFiles& commit : commits)
        if (!commit.revision()->header().authorDate.isValid())
            undated.push_back(commit.revision()->sha());
    if (undated.empty())
        return;
    const auto times = readCommitTimes(gitModule, undated, stop);
    if (!times.ok()) {
        logWarning("Cannot read the author dates of commits before 1970: " + times.error().description());
        return;
    }
    for (RevisionWithFiles& commit : commits) {
        const Revision& revision = *commit.revision();
        const auto found = times.value().find(revision.sha());
        if (revision.header().authorDate.isValid() || found == times.value().end() || !found->second.author)
            continue;
        // The loaded revision is const, so a changed copy of its header goes into a new revision
        // that replaces the entry.
        RevisionHeader header = revision.header();
        header.authorDate = dateOf(found->second.author);
        commit = RevisionWithFiles(std::make_shared<const Revision>(revision.sha(), std::move(header)),
                                   commit.changedFiles());
    }
}

// Returns the given pointer itself when it is null, already complete or cannot be completed, and a
// new object otherwise.
RevisionDetailsPtr completeLeftOutDates(const GitModule& gitModule, RevisionDetailsPtr details)
{
    if (!details || (details->header().authorDate.isValid() && details->committerDate().isValid()))
        return details;
    const auto times = readCommitTimes(gitModule, {details->sha()});
    if (!times.ok() || !times.value().contains(details->sha())) {
        logWarning("Cannot read the dates of commit " + details->sha().hexString());
        return details;
    }
    const CommitTimes& found = times.value().at(details->sha());
    RevisionHeader header = details->header();
    // Each date is replaced only if it is invalid, so a valid one survives when just the other was
    // missing.
    QDateTime committerDate = details->committerDate();
    if (!header.authorDate.isValid())
        header.authorDate = dateOf(found.author);
    if (!committerDate.isValid())
        committerDate = dateOf(found.committer);
    return std::make_shared<const RevisionDetails>(details->sha(), std::move(header), details->committer(),
                                                   std::move(committerDate), details->parents());
}

} // namespace krel::git::revisions
