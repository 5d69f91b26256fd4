#include "Git/Commands/Refresh/Refresh.h"

#include "CoreBindings/Walks/BtBehindAheadCounts.h"
#include "Git/Commands/Bugtracker/Bugtracker.h"
#include "Git/Commands/GitFlow/GitFlow.h"
#include "Git/Commands/Lfs/Lfs.h"
#include "Git/Commands/Log/RevisionStorage.h"
#include "Git/Commands/References/RefreshReferences.h"
#include "Git/Commands/Stashes/Stashes.h"
#include "Git/Commands/WorkingDirectory/Worktrees.h"
#include "Git/CustomCommands/CustomCommandManager.h"
#include "Git/Repository/GitConfig.h"
#include "Git/Repository/RepositorySettings.h"
#include "Git/Settings/BugtrackerCollection.h"
#include "Git/Remotes/Remote.h"
#include "Jobs/WorkerPool.h"
#include "platform/Log.h"
#include "platform/Stopwatch.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <mutex>

namespace krel::git::repository {

namespace {

using Remotes = std::vector<std::shared_ptr<const Remote>>;

std::optional<QDateTime> modificationDate(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return info.lastModified();
}

template <class T>
bool equalItems(const std::vector<std::shared_ptr<const T>>& a, const std::vector<std::shared_ptr<const T>>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x == y || (x && y && *x == *y); });
}

template <class T>
bool equalObjects(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b)
{
    return a == b || (a && b && *a == *b);
}

QList<Remote> remoteList(const Remotes& remotes)
{
    QList<Remote> list;
    for (const auto& remote : remotes)
        list.append(*remote);
    return list;
}

// The interface's reference tables, built once by whoever asks first: a worker started beside
// the walk, or the refresh when it needs them before that worker began. The refresh itself runs
// on the pool, so it must never wait for a task the pool has not started.
class ReferenceTables {
public:
    explicit ReferenceTables(std::function<RepositoryReferencesPtr()> build) : build_(std::move(build)) {}
    const RepositoryReferencesPtr& get()
    {
        std::call_once(built_, [this] { value_ = build_(); });
        return value_;
    }

private:
    std::function<RepositoryReferencesPtr()> build_;
    std::once_flag built_;
    RepositoryReferencesPtr value_;
};

} // namespace

uint64_t revisionPageCount(int64_t maxCommitCount)
{
    return uint64_t(std::max<int64_t>(1, (maxCommitCount - 1) / revisionPageSize + 1));
}

GitResult<RepositoryDataPtr> refresh(GitModule& gitModule, bool showReflog, const RevisionListOptions& options,
                                     const RepositoryDataPtr& previous, Subdomain subdomains,
                                     const CommitGraphCache& commitGraphCache, const std::shared_ptr<JobMonitor>& monitor,
                                     const std::function<void(RepositoryDataPtr)>& firstPage)
{
    const Stopwatch stopwatch(QStringLiteral("git::repository::refresh"));
    const auto traced = qScopeGuard([&] { stopwatch.traceElapsedTime(); });
    const ResultError canceled(ResultError::Kind::canceled);
    if (monitor && monitor->isCanceled())
        return canceled;
    auto data = std::make_shared<RepositoryData>();
    const QDir mainGitDir(gitModule.mainGitDirectory());

    // Configuration.
    const QString configPath = mainGitDir.filePath(QStringLiteral("config"));
    const auto configDate = modificationDate(configPath);
    // A file whose time is too close to the last read may have changed again within the file
    // system's clock tick, its time unchanged: only an older time proves it unchanged.
    const auto unchangedSinceLastRead = [&previous](const std::optional<QDateTime>& date,
                                                    const std::optional<QDateTime>& recorded) {
        return previous && date == recorded && (!date || *date < previous->lastUpdateTime.addSecs(-2));
    };
    const bool configUnchanged = unchangedSinceLastRead(configDate, previous ? previous->gitConfigUpdateTime : std::nullopt);
    if (configUnchanged) {
        data->gitConfig = previous->gitConfig;
    } else {
        auto config = GitConfig::read(configPath);
        if (!config.ok())
            return config.error();
        data->gitConfig = previous && equalObjects(previous->gitConfig, config.value()) ? previous->gitConfig
                                                                                       : config.value();
    }
    data->gitConfigUpdateTime = configDate;
    const GitConfig& config = *data->gitConfig;

    // Remotes. Their hosting accounts are matched on every refresh: adding or removing an
    // account changes no file of the repository.
    const QList<Remote> remotes = Remote::readRemotes(config.sections(), RemoteAccounts::current());
    const bool remotesUnchanged = previous && (!subdomains.contains(Subdomain::remotes) || configUnchanged)
                                  && std::equal(remotes.begin(), remotes.end(), previous->remotes.begin(),
                                                previous->remotes.end(),
                                                [](const Remote& read, const auto& kept) { return read == *kept; });
    if (remotesUnchanged) {
        data->remotes = previous->remotes;
    } else {
        for (const Remote& remote : remotes)
            data->remotes.push_back(std::make_shared<const Remote>(remote));
    }

    // Issue-tracker rules.
    if (!previous || subdomains.contains(Subdomain::bugTrackerSettings))
        data->bugtrackers = std::make_shared<const BugtrackerCollection>(
            git::bugtracker::definitions(gitModule, remoteList(data->remotes)));
    else
        data->bugtrackers = previous->bugtrackers;

    // Custom commands.
    if (!previous || subdomains.contains(Subdomain::customCommands)) {
        data->customCommands = CustomCommandManager::loadRepositoryCommands(gitModule);
        if (previous && sameCommands(data->customCommands, previous->customCommands))
            data->customCommands = previous->customCommands;
    } else {
        data->customCommands = previous->customCommands;
    }

    // Stashes.
    const bool hideStashes = gitModule.settings().values().hideStashes;
    const bool stashVisibilityChanged = previous && hideStashes == previous->showStashesInRevisionList;
    if (!previous || subdomains.contains(Subdomain::stashes)) {
        auto stashes = git::stashes::list(gitModule);
        data->stashes = std::make_shared<const RepositoryStashes>(
            stashes.ok() ? stashes.value() : std::vector<std::shared_ptr<const StashRevision>>{});
    } else if (stashVisibilityChanged) {
        data->stashes = std::make_shared<const RepositoryStashes>(previous->stashes->items());
    } else {
        data->stashes = previous->stashes;
    }
    data->showStashesInRevisionList = !hideStashes;

    // References, on every run. Their dates wait when the list's first page is shown early: the
    // walk's read makes them cheap then.
    const bool firstPageWanted = firstPage && (!previous || !previous->revisionStorage || previous->firstPageOnly);
    const RepositoryReferencesPtr previousReferences = previous ? previous->references : nullptr;
    const auto storage =
        git::references::readStorage(gitModule, config, previousReferences, commitGraphCache, !firstPageWanted);
    if (!storage.ok())
        return storage.error();
    const ReferenceStoragePtr referenceStorage = storage.value();
    // A walk that runs anyway needs only the storage for its starts: the interface's tables are
    // built beside it, for the first page's labels.
    const bool walkRuns = !previous || previous->firstPageOnly;
    const auto references = std::make_shared<ReferenceTables>(
        [referenceStorage, settings = gitModule.settings().values(), previousReferences] {
            return git::references::tables(referenceStorage, settings, previousReferences);
        });
    if (walkRuns)
        WorkerPool::shared().start([references] { references->get(); });
    const auto takeReferences = [&] {
        if (!data->references)
            data->references = references->get();
    };
    if (!walkRuns)
        takeReferences();
    if (monitor && monitor->isCanceled())
        return canceled;

    // Submodules.
    const QString gitmodulesPath = QDir(gitModule.workTree()).filePath(QStringLiteral(".gitmodules"));
    const auto gitmodulesDate = modificationDate(gitmodulesPath);
    // An update or deinit checks a submodule out or empties it without touching ".gitmodules".
    const auto checkoutsUnchanged = [&] {
        return std::all_of(previous->submodules->items.begin(), previous->submodules->items.end(), [&](const Submodule& s) {
            return s.isInitialized == QFileInfo::exists(gitModule.workTree() + u'/' + s.path + QStringLiteral("/.git"));
        });
    };
    if (previous && (!subdomains.contains(Subdomain::submodules) ||
                     (unchangedSinceLastRead(gitmodulesDate, previous->submodules->updateTime) && checkoutsUnchanged()))) {
        data->submodules = previous->submodules;
    } else {
        const auto submodules = Submodule::load(gitmodulesPath);
        data->submodules = submodules.ok()
                               ? std::make_shared<const SubmoduleStorage>(SubmoduleStorage{submodules.value(), gitmodulesDate})
                               : std::make_shared<const SubmoduleStorage>();
        if (previous && equalObjects(previous->submodules, data->submodules))
            data->submodules = previous->submodules;
    }

    // Worktrees.
    if (previous && !subdomains.contains(Subdomain::worktrees)) {
        data->worktrees = previous->worktrees;
    } else {
        const auto worktrees = worktrees::list(gitModule);
        data->worktrees = RepositoryWorktrees(worktrees.ok() ? worktrees.value() : std::vector<Worktree>{});
    }

    // Git-flow settings.
    if (previous && (!subdomains.contains(Subdomain::gitFlowSettings) || configUnchanged)) {
        data->gitFlowSettings = previous->gitFlowSettings;
    } else {
        const auto gitFlow = git::flow::settings(config);
        if (gitFlow.ok())
            data->gitFlowSettings = gitFlow.value();
        else
            logWarning("Failed to read gitflow settings: " + gitFlow.error().description());
    }

    // Git LFS.
    const auto prePushDate = modificationDate(mainGitDir.filePath(QStringLiteral("hooks/pre-push")));
    data->gitLfsUpdateTime = prePushDate;
    data->gitLfsInitialized =
        unchangedSinceLastRead(prePushDate, previous ? previous->gitLfsUpdateTime : std::nullopt) ? previous->gitLfsInitialized
                                                                                                  : git::lfs::hasPrePushHook(gitModule);

    const bool topoOrder = options.topoOrder;
    data->lastUpdateTime = QDateTime::currentDateTime();

    if (previous && !previous->firstPageOnly && previous->lastUpdateTime.date() == data->lastUpdateTime.date() &&
        equalObjects(previous->gitConfig, data->gitConfig) && previous->revisionStorage &&
        topoOrder == previous->revisionStorage->topoOrder() && showReflog == previous->revisionStorage->reflog() &&
        data->gitLfsInitialized == previous->gitLfsInitialized && equalItems(data->remotes, previous->remotes) &&
        equalObjects(data->bugtrackers, previous->bugtrackers) && data->customCommands == previous->customCommands &&
        equalObjects(data->references, previous->references) && !stashVisibilityChanged &&
        equalObjects(data->stashes, previous->stashes) && equalObjects(data->submodules, previous->submodules) &&
        data->worktrees == previous->worktrees && data->gitFlowSettings == previous->gitFlowSettings)
        return ResultError(ResultError::Kind::noChanges);
    if (monitor && monitor->isCanceled())
        return canceled;

    // Revisions.
    if (!previous || previous->firstPageOnly || subdomains.contains(Subdomain::revisions)) {
        std::vector<Sha> starts;
        if (referenceStorage->headSha())
            starts.push_back(*referenceStorage->headSha());
        const auto pages = revisionPageCount(options.maxCommitCount);
        std::function<void(RevisionStoragePtr)> firstRevisions;
        if (firstPageWanted)
            firstRevisions = [&](RevisionStoragePtr revisions) {
                takeReferences();
                auto early = std::make_shared<RepositoryData>(*data);
                early->revisionStorage = std::move(revisions);
                early->firstPageOnly = true;
                firstPage(std::move(early));
            };
        auto revisions = git::log::revisionStorage(gitModule, *referenceStorage, topoOrder, showReflog, pages,
                                                               starts, commitGraphCache, monitor, firstRevisions);
        if (!revisions.ok())
            return revisions.error();
        data->revisionStorage = revisions.value();
    } else {
        data->revisionStorage = previous->revisionStorage;
    }
    if (monitor && monitor->isCanceled())
        return canceled;

    takeReferences();
    auto dated = git::references::addCommitterDates(gitModule, data->references, commitGraphCache);
    if (!dated.ok())
        return dated.error();
    data->references = dated.value();
    auto upstream = upstreamStatus(gitModule, *data->references);
    if (!upstream.ok())
        return upstream.error();
    data->upstreamStatus = upstream.value();
    if (monitor && monitor->isCanceled())
        return canceled;
    return RepositoryDataPtr(std::move(data));
}

GitResult<std::shared_ptr<const UpstreamStatusCache>> upstreamStatus(const GitModule& gitModule,
                                                                     const RepositoryReferences& references)
{
    const Stopwatch stopwatch(QStringLiteral("git::repository::upstreamStatus"));
    const auto traced = qScopeGuard([&] { stopwatch.traceElapsedTime(); });
    auto pairing = UpstreamStatusCache::pair(references);
    const auto counts = BtBehindAheadCounts::read(gitModule.mainGitDirectory(), pairing.pairs);
    if (!counts.ok())
        return counts.error();
    return std::make_shared<const UpstreamStatusCache>(
        UpstreamStatusCache::withCounts(std::move(pairing), counts.value()));
}

} // namespace krel::git::repository
