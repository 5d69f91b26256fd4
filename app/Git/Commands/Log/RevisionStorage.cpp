/*
 * Builds the commit list of the revision grid in two ways: revisionStorage has the core walk from
 * a set of starting commits, and revisionStorageFromLog reads the lines of a git log run. The walk
 * starts from the references, HEAD, the commits the caller insists on and, if asked for, those in
 * the reflogs. Both ways end in a RevisionStorage, or in the same error when there are too many
 * commits for it. Two small comparisons of references close the file.
 */
#include "Git/Commands/Log/RevisionStorage.h"

#include "CoreBindings/Walks/BtRevisionWalk.h"
#include "Git/Commands/References/ReadReferences.h"
#include "Git/Remotes/BehindAhead.h"
#include "platform/Log.h"

#include "platform/Stopwatch.h"

namespace krel::git::log {

namespace {

// Cut off before the test for "/HEAD": "refs/remotes/origin/HEAD" leaves "origin/HEAD" and is
// skipped, while a plain "refs/remotes/HEAD" leaves "HEAD" and is kept.
const QString remotesPrefix = QStringLiteral("refs/remotes/");

// Two references to one commit put it in the list twice; nothing here removes duplicates.
std::vector<Sha> startingPoints(const ReferenceStorage& storage)
{
    std::vector<Sha> starts;
    starts.reserve(size_t(storage.shas().size()) + 1);
    // A range includes `start` and excludes `end`, so an empty one adds nothing.
    auto addRange = [&](const ReferenceStorage::Range& range, bool skipRemoteHeads) {
        for (qsizetype i = range.start; i < range.end; ++i) {
            // A remote's default-branch pointer adds nothing its target branch does not.
            if (skipRemoteHeads && storage.refs()[i].mid(remotesPrefix.size()).endsWith(u"/HEAD"))
                continue;
            starts.push_back(storage.shas()[i]);
        }
    };
    addRange(storage.localBranches(), false);
    addRange(storage.remoteBranches(), true);
    addRange(storage.tags(), false);
    // A detached HEAD may stand on a commit that no branch or tag reaches.
    if (storage.headSha())
        starts.push_back(*storage.headSha());
    return starts;
}

// The commits the reflogs name, but for the stash's: stashes have rows of their own, and their
// commits walked as history would list each stash twice, with its index commit beside it.
GitResult<std::vector<Sha>> reflogShas(const GitModule& gitModule)
{
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command =
        QStringList{QStringLiteral("reflog"), QStringLiteral("--all"), QStringLiteral("--pretty=format:%H %gD")};
    const auto response = request.run();
    if (!response.ok())
        return response.error();
    std::vector<Sha> shas;
    for (const QStringView line : QStringView(response.value().stdoutText).split(u'\n')) {
        // A line is a 40-digit hash, a space at index 40 and the reflog's selector from 41 on,
        // such as "refs/stash@{0}". The length is tested first because the next test reads index
        // 40.
        if (line.size() < 41 || line[40] != u' ' || line.mid(41).startsWith(u"refs/stash@{"))
            continue;
        if (const auto sha = Sha::fromString(line.left(40)))
            shas.push_back(*sha);
    }
    return shas;
}

// Adds one "%H%P" line of a log; false when the line holds something else.
bool addLogLine(QStringView line, std::vector<Sha>& shas, std::vector<Sha>& parents, std::vector<int64_t>& indexes)
{
    const auto sha = Sha::fromString(line.left(40));
    if (!sha)
        return false;
    shas.push_back(*sha);
    // The index of the commit's first parent in the shared parent list. A merge with two parents
    // followed by a commit with one gives indexes 0 and 2; a root adds no parents, so the commit
    // after it gets the same index.
    indexes.push_back(int64_t(parents.size()));
    // The first parent follows the commit's hash directly, the others after a space each.
    for (const QStringView piece : line.mid(40).split(u' ', Qt::SkipEmptyParts)) {
        const auto parent = Sha::fromString(piece);
        // The commit is already added at this point, so after a false result the lists are
        // incomplete and must not be used.
        if (!parent)
            return false;
        parents.push_back(*parent);
    }
    return true;
}

ResultError tooManyCommits()
{
    return ResultError(ResultError::Kind::generic, QStringLiteral("Too many commits to list"));
}

} // namespace

// Gathers the starting commits, lets the core walk from them and converts the result. With
// `firstPage` set, the caller gets a first storage while the walk is still running and the
// complete one as the return value.
GitResult<RevisionStoragePtr> revisionStorage(
    const GitModule& gitModule, const ReferenceStorage& referenceStorage, bool topoOrder, bool reflog,
    uint64_t pageCount, const std::vector<Sha>& priorityShas, const CommitGraphCache& commitGraphCache,
    const std::shared_ptr<JobMonitor>& monitor, const std::function<void(RevisionStoragePtr)>& firstPage)
{
    const Stopwatch stopwatch(QStringLiteral("bt revision storage"));
    BtRevisionWalk::Request walkRequest{startingPoints(referenceStorage), topoOrder, revisionPageSize, pageCount, priorityShas};
    // A commit the list must hold is listed even where no reference reaches it.
    walkRequest.starts.insert(walkRequest.starts.end(), priorityShas.begin(), priorityShas.end());
    if (firstPage) {
        walkRequest.firstPart = revisionPageSize;
        walkRequest.onFirstPart = [&](const BtRevisions& part) {
            // A part that cannot be turned into a storage is passed over in silence; the
            // conversion at the end decides about the error.
            if (auto storage = BtRevisionWalk::storage(part, topoOrder, reflog))
                firstPage(*storage);
        };
    }
    // These commits may be out of reach of every reference, as after a reset, so they have to be
    // starting points of their own. If the reflogs cannot be read, the whole call fails before the
    // walk.
    if (reflog) {
        auto extra = reflogShas(gitModule);
        if (!extra.ok())
            return extra.error();
        walkRequest.starts.insert(walkRequest.starts.end(), extra.value().begin(), extra.value().end());
    }
    const auto walk = BtRevisionWalk::run(gitModule.mainGitDirectory(), walkRequest, commitGraphCache, monitor);
    if (!walk.ok())
        return walk.error();
    auto storage = walk.value().storage(topoOrder, reflog);
    if (!storage)
        return tooManyCommits();
    stopwatch.logElapsed();
    return *storage;
}

// Expects a request that prints "%H%P" lines, as graphArguments does. Its directory is replaced by
// that of the module.
GitResult<RevisionStoragePtr> revisionStorageFromLog(const GitModule& gitModule,
                                                     const GitRequest& request,
                                                     bool topoOrder, bool reflog,
                                                     const std::shared_ptr<JobMonitor>& monitor)
{
    GitRequest run = request;
    run.currentDir = gitModule.path();
    std::vector<Sha> shas;
    std::vector<Sha> parents;
    std::vector<int64_t> parentsIndexes;
    // Starting sizes that spare repeated growth, not limits.
    shas.reserve(100000);
    parents.reserve(120000);
    parentsIndexes.reserve(100000);
    std::optional<ResultError> parseFailure;
    // Separate from `monitor`, so a line that cannot be parsed ends git without marking the
    // caller's job as cancelled.
    const auto stop = std::make_shared<JobMonitor>();
    const auto readLine = [&](const QString& line) {
        const QStringView view = QStringView(line).chopped(line.endsWith(u'\n') ? 1 : 0);
        // Lines shorter than a hash are ignored. A longer one that does not parse ends the read,
        // and whatever git still prints after it is dropped.
        if (parseFailure || view.size() < 40 || addLogLine(view, shas, parents, parentsIndexes))
            return;
        parseFailure = ResultError(ResultError::Kind::parseError, "Cannot parse SHA in '" + view.toString() + "'");
        stop->cancel();
    };
    const auto logged =
        run.run({.monitor = monitor, .stop = stop, .out = StreamOutput::lines(readLine)});
    // Comes before the check of the run: git was stopped on purpose here, and an error from that
    // would hide the real reason.
    if (parseFailure)
        return *parseFailure;
    if (!logged.ok())
        return logged.error();
    // Commits are addressed by a handle with a limited range, so a longer list could not be
    // indexed.
    if (shas.size() > RevisionStorage::Handle::maxCount)
        return tooManyCommits();
    return std::make_shared<const RevisionStorage>(std::move(shas), std::move(parents), std::move(parentsIndexes),
                                                   topoOrder, reflog);
}

// A failed count is logged and answered with false, so false does not prove that the branch has
// nothing new.
bool isInfrontUpstream(const Reference& branch, const GitModule& gitModule,
                       const Reference& upstream)
{
    const auto counts = behindAhead(gitModule, branch.sha(), upstream.sha());
    if (!counts.ok()) {
        logError(counts.error().description());
        return false;
    }
    // Both conditions are needed: counts of 2 and 0 give true, while 2 and 1, where each side has
    // commits of its own, give false.
    return counts.value().first > 0 && counts.value().second == 0;
}

bool isAhead(const Reference& reference, const GitModule& gitModule,
             const Reference& other)
{
    const auto counts = behindAhead(gitModule, reference.sha(), other.sha());
    if (!counts.ok()) {
        logError(counts.error().description());
        return false;
    }
    // Looks at the first count alone, so 2 and 1 give true here, unlike in isInfrontUpstream.
    return counts.value().first > 0;
}

} // namespace krel::git::log
