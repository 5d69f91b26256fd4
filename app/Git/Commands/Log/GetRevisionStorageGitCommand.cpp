/*
 * Builds the list of commits for a repository in one of two ways: a walk by the bt core library,
 * or the parsed output of a given git log command. The walk starts from the commits of the
 * references, optionally joined by those of the reflog, and its records are converted before the
 * core's memory is released. Two further queries compare a pair of references through the core's
 * count of commits that each side lacks. Failures travel as results, except in those comparisons,
 * which log them and answer false.
 */
#include "Git/Commands/Log/GetRevisionStorageGitCommand.h"

#include "Extensions/Bt/BtError.h"
#include "Extensions/Bt/BtRecords.h"
#include "Git/Commands/References/GetReferencesGitCommand.h"
#include "platform/Log.h"

#include "platform/Stopwatch.h"

using krel::GitResult;
using krel::ResultError;

namespace {

const QString remotesPrefix = QStringLiteral("refs/remotes/");

// The list may name a commit several times, for instance when HEAD is on a branch.
std::vector<BtOid> startingPoints(const ReferenceStorage& storage)
{
    std::vector<BtOid> starts;
    starts.reserve(size_t(storage.shas().size()) + 1);
    auto addRange = [&](const ReferenceStorage::Range& range, bool skipRemoteHeads) {
        // A range is half open and indexes refs and shas alike, so the two lists must stay
        // parallel. With its prefix cut off, "refs/remotes/origin/HEAD" is "origin/HEAD" and is
        // skipped.
        for (qsizetype i = range.start; i < range.end; ++i) {
            // A remote's default-branch pointer adds nothing its target branch does not.
            if (skipRemoteHeads && storage.refs()[i].mid(remotesPrefix.size()).endsWith(u"/HEAD"))
                continue;
            starts.push_back(storage.shas()[i].toBt());
        }
    };
    addRange(storage.localBranches(), false);
    addRange(storage.remoteBranches(), true);
    addRange(storage.tags(), false);
    // A detached HEAD may be on a commit that no branch or tag reaches.
    if (storage.headSha())
        starts.push_back(storage.headSha()->toBt());
    return starts;
}

// Gives the walk commits that only the reflog still knows, such as those left behind by a reset.
// Lines that are no commit id, blank ones included, are passed over, and an id may occur more than
// once.
GitResult<std::vector<BtOid>> reflogShas(const GitModule& gitModule)
{
    krel::GitRequest request;
    request.currentDir = gitModule.path();
    request.command = QStringList{QStringLiteral("reflog"), QStringLiteral("--all"), QStringLiteral("--pretty=format:%H")};
    const auto response = request.run();
    if (!response.ok())
        return response.error();
    std::vector<BtOid> shas;
    for (const QStringView line : QStringView(response.value().stdoutText).split(u'\n'))
        if (const auto sha = Sha::fromString(line))
            shas.push_back(sha->toBt());
    return shas;
}

// The cancel action of the monitor while a walk runs; removed however the walk ends.
class WalkCancellation {
public:
    explicit WalkCancellation(std::shared_ptr<krel::JobMonitor> monitor) : monitor_(std::move(monitor))
    {
        token_ = bt_cancellation_token_new();
        if (!monitor_)
            return;
        // The action holds the address of a member, so this object must not be copied and has to
        // outlive the action.
        BtCancellationToken* token = &token_;
        monitor_->setCancelationAction([token] { bt_cancellation_token_cancel(token); });
        // A cancel that came before the action was installed still stops the walk.
        if (monitor_->state() == krel::JobMonitorState::canceled)
            bt_cancellation_token_cancel(&token_);
    }
    WalkCancellation(const WalkCancellation&) = delete;
    ~WalkCancellation()
    {
        // The action goes first, because it points at the token freed next.
        if (monitor_)
            monitor_->setCancelationAction(nullptr);
        bt_cancellation_token_free(&token_);
    }
    const BtCancellationToken* token() const { return &token_; }

private:
    std::shared_ptr<krel::JobMonitor> monitor_;
    BtCancellationToken token_;
};

// Adds one "%H%P" line of a log; false when the line holds something else.
bool addLogLine(QStringView line, std::vector<Sha>& shas, std::vector<Sha>& parents, std::vector<int64_t>& indexes)
{
    // The format has no space between the id and the first parent, so the split is by length: 40
    // characters of id, then the parents separated by spaces.
    const auto sha = Sha::fromString(line.left(40));
    if (!sha)
        return false;
    shas.push_back(*sha);
    // Records where this commit's parents begin in the shared list. A merge with two parents
    // followed by an ordinary commit gives 0 and 2; a root adds an index but no parents. It must
    // be taken before the parents are added.
    indexes.push_back(int64_t(parents.size()));
    for (const QStringView piece : line.mid(40).split(u' ', Qt::SkipEmptyParts)) {
        const auto parent = Sha::fromString(piece);
        if (!parent)
            return false;
        parents.push_back(*parent);
    }
    return true;
}

// (commits only `left` has, commits only `right` has)
GitResult<std::pair<uint32_t, uint32_t>> behindAhead(const GitModule& gitModule, const Sha& left, const Sha& right)
{
    // Equal commits need no call into the core.
    if (left == right)
        return std::pair<uint32_t, uint32_t>{0, 0};
    const QByteArray gitDir = gitModule.mainGitDirectory().toUtf8();
    const BtOidPair pair{left.toBt(), right.toBt()};
    BtArray counts{};
    const BtResult result = bt_get_behind_ahead_counts(gitDir.constData(), &pair, 1, &counts);
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    // The array is released on this path as well as after the values are copied out below.
    if (counts.count == 0) {
        bt_free_array(&counts);
        return ResultError(ResultError::Kind::bug,
                           "Failed to get behind-ahead between " + left.hexString() + " and " + right.hexString());
    }
    const auto* values = static_cast<const uint32_t*>(counts.items);
    const std::pair<uint32_t, uint32_t> answer{values[0], values[1]};
    bt_free_array(&counts);
    return answer;
}

} // namespace

// Gathers the starting points, runs the walk and converts its records. A reflog that cannot be
// read fails the whole call instead of giving a shorter list.
GitResult<RevisionStoragePtr> GetRevisionStorageGitCommand::execute(
    const GitModule& gitModule, const ReferenceStorage& referenceStorage, bool topoOrder, bool reflog,
    uint64_t pageCount, const std::vector<Sha>& priorityShas, const CommitGraphCache& commitGraphCache,
    const std::shared_ptr<krel::JobMonitor>& monitor)
{
    const krel::Stopwatch stopwatch(QStringLiteral("bt GetRevisionStorageGitCommand"));
    std::vector<BtOid> starts = startingPoints(referenceStorage);
    if (reflog) {
        auto extra = reflogShas(gitModule);
        if (!extra.ok())
            return extra.error();
        starts.insert(starts.end(), extra.value().begin(), extra.value().end());
    }
    std::vector<BtOid> priority;
    priority.reserve(priorityShas.size());
    for (const Sha& sha : priorityShas)
        priority.push_back(sha.toBt());

    // Must stay alive during the walk, which is given a pointer into its bytes.
    const QByteArray gitDir = gitModule.mainGitDirectory().toUtf8();
    BtRevisions revisions{};
    BtResult result;
    {
        // The scope ends with the walk, so the monitor's cancel action is gone before the
        // conversion starts.
        WalkCancellation cancellation(monitor);
        // The core's flag asks for date order.
        result = bt_get_revisions(gitDir.constData(), starts.data(), starts.size(), !topoOrder, pageSize, pageCount,
                                  priority.data(), priority.size(), commitGraphCache.handle(), cancellation.token(),
                                  &revisions);
    }
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    auto storage = makeRevisionStorage(revisions, topoOrder, reflog);
    // Freed only after the conversion has read the records, and also when that conversion returned
    // an error.
    bt_free_revisions(&revisions);
    stopwatch.logElapsed();
    return storage;
}

GitResult<RevisionStoragePtr> GetRevisionStorageGitCommand::makeRevisionStorage(const BtRevisions& revisions,
                                                                                bool topoOrder, bool reflog)
{
    // An empty answer means that the walk found more commits than the storage can list.
    auto storage = BtRecords::revisionStorage(revisions, topoOrder, reflog);
    if (!storage)
        return ResultError(ResultError::Kind::generic, QStringLiteral("Too many commits to list"));
    return *storage;
}

GitResult<RevisionStoragePtr> GetRevisionStorageGitCommand::executeLog(const GitModule& gitModule,
                                                                       const krel::GitRequest& request,
                                                                       bool topoOrder, bool reflog,
                                                                       const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // Works on a copy, as the request is constant and its directory is replaced by that of the
    // module.
    krel::GitRequest run = request;
    run.currentDir = gitModule.path();
    std::vector<Sha> shas;
    std::vector<Sha> parents;
    std::vector<int64_t> parentsIndexes;
    // Starting capacities that save regrowth on large histories; they are no limit.
    shas.reserve(100000);
    parents.reserve(120000);
    parentsIndexes.reserve(100000);
    std::optional<ResultError> parseFailure;
    // Lets a parse failure end the git run early, independently of the caller's monitor.
    const auto stop = std::make_shared<krel::CancelationToken>();
    const auto readLine = [&](const QString& line) {
        const QStringView view = QStringView(line).chopped(line.endsWith(u'\n') ? 1 : 0);
        // Lines too short for an id, such as blank ones, are ignored, and so is whatever still
        // arrives after a failure.
        if (parseFailure || view.size() < 40 || addLogLine(view, shas, parents, parentsIndexes))
            return;
        parseFailure = ResultError(ResultError::Kind::parseError, "Cannot parse SHA in '" + view.toString() + "'");
        stop->cancel();
    };
    const auto logged =
        run.run({.monitor = monitor, .cancelationToken = stop, .out = krel::StreamOutput::lines(readLine)});
    // Checked before the outcome of the run: stopping git may make the run fail as well, and that
    // error would hide the line that caused it.
    if (parseFailure)
        return *parseFailure;
    if (!logged.ok())
        return logged.error();
    // Commits beyond this count could not be addressed by a storage handle.
    if (shas.size() > RevisionStorage::Handle::maxCount)
        return ResultError(ResultError::Kind::generic, QStringLiteral("Too many commits to list"));
    return std::make_shared<const RevisionStorage>(std::move(shas), std::move(parents), std::move(parentsIndexes),
                                                   topoOrder, reflog);
}

bool GetRevisionStorageGitCommand::isInfrontUpstream(const Reference& branch, const GitModule& gitModule,
                                                     const Reference& upstream)
{
    const auto counts = behindAhead(gitModule, branch.sha(), upstream.sha());
    if (!counts.ok()) {
        logError(counts.error().description());
        return false;
    }
    // Counts of (3, 0) give true. With (3, 1) the two have diverged, and with (0, 0) there is
    // nothing to push, so both give false.
    return counts.value().first > 0 && counts.value().second == 0;
}

bool GetRevisionStorageGitCommand::isAhead(const Reference& reference, const GitModule& gitModule,
                                           const Reference& other)
{
    const auto counts = behindAhead(gitModule, reference.sha(), other.sha());
    if (!counts.ok()) {
        logError(counts.error().description());
        return false;
    }
    // The second count plays no part, so diverged references with counts (3, 1) give true here.
    return counts.value().first > 0;
}
