/*
 * Reads a commit through `git show` and builds the details objects from its output. The one field
 * list, detailsFields, both makes the format argument and splits the answer, and parseDetails then
 * picks the fields by index. The short query asks for that record alone; the full one gets the
 * changed files behind it in the same output and relies on the position parseDetails leaves to
 * find where they begin. Both send the parsed record through completeLeftOutDates.
 */
#include "Git/Commands/Revision/ReadRevisionDetails.h"

#include "Git/Commands/Revision/CommitTimes.h"
#include "Git/Commands/Revision/RevisionChangedFiles.h"
#include "Git/Repository/GitModule.h"
#include "Git/Text/CommitFields.h"
#include "Git/Text/UnixTime.h"
#include "Runs/GitRequest.h"
#include "platform/Log.h"

#include <algorithm>

namespace krel::git::revisions {

namespace {

// The order is a contract with parseDetails, which reads by index: 0 is the commit id, 1 and 2 the
// author's name and mail, 3 the author time, 4 to 6 the same for the committer, 7 the parents, 8
// the whole message. Moving or inserting a field means changing the indexes there too.
const CommitFields detailsFields({QStringLiteral("%H"), QStringLiteral("%aN"), QStringLiteral("%aE"),
                                  QStringLiteral("%at"), QStringLiteral("%cN"), QStringLiteral("%cE"),
                                  QStringLiteral("%ct"), QStringLiteral("%P"), QStringLiteral("%B")});

} // namespace

GitResult<RevisionDetailsPtr> details(const GitModule& gitModule, const Sha& sha)
{
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = QStringList { QStringLiteral("show"), QStringLiteral("--no-patch"), detailsFields.prettyArgument(),
        sha.hexString() };
    const auto response = request.run();
    if (!response.ok())
        return response.error();
    qsizetype position = 0;
    if (auto details = parseDetails(response.value().stdoutText, position))
        return completeLeftOutDates(gitModule, std::move(details));
    return ResultError(ResultError::Kind::parseError, QStringLiteral("Cannot parse revision details"));
}

GitResult<FullRevisionDetailsPtr> fullDetails(const GitModule& gitModule,
    const Sha& sha, const std::vector<Submodule>& submodules, const std::shared_ptr<JobMonitor>& monitor)
{
    GitRequest request;
    request.currentDir = gitModule.path();
    // `-z` ends paths with NUL and leaves them unquoted, so unusual file names survive.
    // `--diff-merges=1` gives a merge a plain file list instead of a combined diff, and
    // `--no-show-signature` keeps signature text, which the user's configuration may turn on, out
    // of the record.
    request.command = QStringList { QStringLiteral("-c"), QStringLiteral("core.quotepath=false"),
        QStringLiteral("--no-pager"), QStringLiteral("show"), QStringLiteral("--raw"),
        QStringLiteral("--diff-merges=1"), QStringLiteral("--name-status"), QStringLiteral("--find-renames"),
        QStringLiteral("--no-color"), QStringLiteral("--no-show-signature"), detailsFields.prettyArgument(),
        QStringLiteral("-z"), sha.hexString() };
    const auto response = request.run();
    if (!response.ok())
        return response.error();
    const QString& output = response.value().stdoutText;
    qsizetype position = 0;
    const auto details = completeLeftOutDates(gitModule, parseDetails(output, position));
    if (!details)
        return ResultError(ResultError::Kind::parseError, QStringLiteral("Failed to parse revision details"));
    // git starts the file records on a line of their own.
    if (position < output.size() && output[position] == u'\n')
        ++position;
    // A commit that changes no files may leave nothing to read; `sliced` accepts a position equal
    // to the size and then gives an empty text.
    auto files = git::revisions::parseChangedFiles(output.sliced(position), submodules);
    if (!files.ok())
        return files.error();
    // Being stable, the sort keeps git's order for paths that compare equal.
    std::stable_sort(files.value().begin(), files.value().end(),
        [](const ChangedFile& a, const ChangedFile& b) { return ChangedFile::comparePaths(a, b) < 0; });
    // The monitor may be null here. It is asked once git has finished and the files are parsed, so
    // canceling drops a result that is already complete.
    if (monitor && monitor->state() == JobMonitorState::canceled)
        return ResultError(ResultError::Kind::canceled);
    return std::make_shared<const FullRevisionDetails>(details, std::move(files.value()));
}

RevisionDetailsPtr parseDetails(QStringView text, qsizetype& position)
{
    const auto fields = detailsFields.take(text, position);
    if (!fields) {
        logError("Cannot parse revision details output: '" + text.toString() + "'");
        return nullptr;
    }
    const auto authorDate = dateFromLogTime((*fields)[3]);
    const auto committerDate = dateFromLogTime((*fields)[6]);
    if (!authorDate || !committerDate) {
        logError(QStringLiteral("Cannot parse revision details dates"));
        return nullptr;
    }
    const auto sha = Sha::fromString((*fields)[0]);
    if (!sha) {
        logError(QStringLiteral("Cannot parse revision details sha"));
        return nullptr;
    }
    // `%P` separates parents with spaces, first parent first. A root commit has an empty field,
    // whose single empty piece is no id and adds nothing; a merge of two branches gives two
    // entries.
    std::vector<Sha> parents;
    for (const auto& piece : (*fields)[7].split(u' '))
        if (const auto parent = Sha::fromString(piece))
            parents.push_back(*parent);
    const QString message = (*fields)[8];
    // The flag tells whether a blank line splits the message: "Fix crash\n\nThe list was empty"
    // gives true, "Fix crash\n" gives false.
    RevisionHeader header { { (*fields)[1], (*fields)[2] }, *authorDate, message,
        message.contains(QLatin1String("\n\n")) };
    return std::make_shared<const RevisionDetails>(*sha, std::move(header),
        UserIdentity { (*fields)[4], (*fields)[5] }, *committerDate, std::move(parents));
}

} // namespace krel::git::revisions
