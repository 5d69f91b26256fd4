/*
 * Holds the steps of a refresh and the table that orders them. Each step fills its members of
 * run.data, either with the previous value or with a fresh read, and some keep the previous object
 * when a reread value is equal. Later steps lean on earlier ones: remotes and git-flow settings
 * use the config and its unchanged flag, issue trackers use the remotes, references use the config
 * for upstreams, and the walk uses the stashes and the reference storage. The reference tables may
 * be built on a worker thread meanwhile, and takeReferences puts them into the data.
 */
#include "Git/Commands/Refresh/RefreshParts.h"

#include "Git/Commands/Bugtracker/Bugtracker.h"
#include "Git/Commands/GitFlow/GitFlow.h"
#include "Git/Commands/Lfs/Lfs.h"
#include "Git/Commands/Log/RevisionStorage.h"
#include "Git/Commands/Refresh/Refresh.h"
#include "Git/Commands/References/RefreshReferences.h"
#include "Git/Commands/Stashes/Stashes.h"
#include "Git/Commands/WorkingDirectory/Worktrees.h"
#include "Git/CustomCommands/CustomCommandManager.h"
#include "Git/Remotes/Remote.h"
#include "Git/Remotes/UpstreamStatusCache.h"
#include "Git/Repository/GitConfig.h"
#include "Git/Repository/RepositorySettings.h"
#include "Git/Settings/BugtrackerCollection.h"
#include "Jobs/WorkerPool.h"
#include "platform/Log.h"

#include <QFileInfo>

#include <algorithm>

namespace krel::git::repository {

// A worker and the refreshing thread may both call this: the first caller builds, another waits
// for that build, and later calls return the stored value, which no longer changes.
const RepositoryReferencesPtr& ReferenceTables::get()
{
    std::call_once(built_, [this] { value_ = build_(); });
    return value_;
}

// True when the file has the recorded date and that date is more than two seconds older than the
// last refresh, since a second write soon after the first can leave the same time stamp. With a
// last refresh at 12:00:10, a file from 12:00:07 counts as unchanged and one from 12:00:09 is read
// again. A file missing both times is unchanged too. True implies that previous is set, which
// callers rely on when they dereference it.
bool RefreshRun::unchangedSinceLastRead(const std::optional<QDateTime>& date,
                                        const std::optional<QDateTime>& recorded) const
{
    return previous && date == recorded && (!date || *date < previous->lastUpdateTime.addSecs(-2));
}

// Blocks until the tables are built if a worker is still at it; calling it again does nothing once
// the data has its references.
void RefreshRun::takeReferences()
{
    if (!data.references)
        data.references = referenceTables->get();
}

namespace {

using Error = std::optional<ResultError>;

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

Error readConfig(RefreshRun& run, bool)
{
    const QString path = run.mainGitDir.filePath(QStringLiteral("config"));
    // Taken before the read, so a write in between leaves an older date on record and the next
    // refresh reads again.
    const auto date = modificationDate(path);
    // Later steps use this flag to keep what they derived from the config.
    run.configUnchanged = run.unchangedSinceLastRead(date, run.previous ? run.previous->gitConfigUpdateTime : std::nullopt);
    if (run.configUnchanged) {
        run.data.gitConfig = run.previous->gitConfig;
    } else {
        auto config = GitConfig::read(path);
        if (!config.ok())
            return config.error();
        // A config touched but equal in content keeps the previous object.
        run.data.gitConfig = run.previous && equalObjects(run.previous->gitConfig, config.value()) ? run.previous->gitConfig
                                                                                                  : config.value();
    }
    run.data.gitConfigUpdateTime = date;
    return std::nullopt;
}

// Their hosting accounts are matched on every refresh: adding or removing an account changes no
// file of the repository.
Error readRemotes(RefreshRun& run, bool asked)
{
    const QList<Remote> remotes = Remote::readRemotes(run.data.gitConfig->sections(), RemoteAccounts::current());
    const auto& kept = run.previous ? run.previous->remotes : std::vector<std::shared_ptr<const Remote>>{};
    // Even an unasked step gives up the previous objects when an account change makes the freshly
    // parsed remotes differ.
    if (run.previous && (!asked || run.configUnchanged)
        && std::equal(remotes.begin(), remotes.end(), kept.begin(), kept.end(),
                      [](const Remote& read, const auto& old) { return read == *old; })) {
        run.data.remotes = kept;
        return std::nullopt;
    }
    for (const Remote& remote : remotes)
        run.data.remotes.push_back(std::make_shared<const Remote>(remote));
    return std::nullopt;
}

Error readBugtrackers(RefreshRun& run, bool asked)
{
    if (!asked) {
        run.data.bugtrackers = run.previous->bugtrackers;
        return std::nullopt;
    }
    // Uses the remotes just read, so this step must come after readRemotes in the table.
    QList<Remote> remotes;
    for (const auto& remote : run.data.remotes)
        remotes.append(*remote);
    run.data.bugtrackers =
        std::make_shared<const BugtrackerCollection>(git::bugtracker::definitions(run.module, remotes));
    return std::nullopt;
}

Error readCustomCommands(RefreshRun& run, bool asked)
{
    if (!asked) {
        run.data.customCommands = run.previous->customCommands;
        return std::nullopt;
    }
    run.data.customCommands = CustomCommandManager::loadRepositoryCommands(run.module);
    // Equal commands go back to the previous value, since the change check compares the two with
    // == alone.
    if (run.previous && sameCommands(run.data.customCommands, run.previous->customCommands))
        run.data.customCommands = run.previous->customCommands;
    return std::nullopt;
}

Error readStashes(RefreshRun& run, bool asked)
{
    const bool hideStashes = run.module.settings().values().hideStashes;
    // Taken from the settings even when the stashes are not asked for, so switching the setting
    // shows up in the change check.
    run.data.showStashesInRevisionList = !hideStashes;
    if (asked) {
        auto stashes = git::stashes::list(run.module);
        // A failed listing counts as no stashes and does not stop the refresh.
        run.data.stashes = std::make_shared<const RepositoryStashes>(
            stashes.ok() ? stashes.value() : std::vector<std::shared_ptr<const StashRevision>>{});
    } else if (run.data.showStashesInRevisionList != run.previous->showStashesInRevisionList) {
        // Nothing is listed again here: the previous stashes go into a new object, so its pointer
        // differs from the previous one's.
        run.data.stashes = std::make_shared<const RepositoryStashes>(run.previous->stashes->items());
    } else {
        run.data.stashes = run.previous->stashes;
    }
    return std::nullopt;
}

// On every run. Their dates wait when the list's first page is shown early: the walk's read
// makes them cheap then.
Error readReferences(RefreshRun& run, bool)
{
    const RepositoryReferencesPtr previousReferences = run.previous ? run.previous->references : nullptr;
    // Must run after readConfig, whose config supplies the upstreams; dates left out here are
    // added by readUpstreamStatus.
    const auto storage = git::references::readStorage(run.module, *run.data.gitConfig, previousReferences,
                                                      run.commitGraphCache, !run.firstPageWanted);
    if (!storage.ok())
        return storage.error();
    run.referenceStorage = storage.value();
    // The closure owns copies of what it needs, so a worker can run it without touching run. The
    // settings are copied after readStorage because that call may have moved the filter. When a
    // whole list was shown before, the tables are taken at once below, because the change check
    // compares data.references.
    run.referenceTables = std::make_shared<ReferenceTables>(
        [storage = run.referenceStorage, settings = run.module.settings().values(), previousReferences] {
            return git::references::tables(storage, settings, previousReferences);
        });
    // A walk that runs anyway needs only the storage for its starts: the interface's tables are
    // built beside it, for the first page's labels.
    if (!run.previous || run.previous->firstPageOnly)
        WorkerPool::shared().start([tables = run.referenceTables] { tables->get(); });
    else
        run.takeReferences();
    return std::nullopt;
}

Error readSubmodules(RefreshRun& run, bool asked)
{
    const QString path = QDir(run.module.workTree()).filePath(QStringLiteral(".gitmodules"));
    const auto date = modificationDate(path);
    // An update or deinit checks a submodule out or empties it without touching ".gitmodules".
    const auto checkoutsUnchanged = [&] {
        const auto& items = run.previous->submodules->items;
        // Each known submodule's flag must match whether its .git exists on disk; one mismatch
        // forces a reload.
        return std::all_of(items.begin(), items.end(), [&](const Submodule& s) {
            return s.isInitialized == QFileInfo::exists(run.module.workTree() + u'/' + s.path + QStringLiteral("/.git"));
        });
    };
    // Order matters: the date test and the disk checks run only for an asked step, and the disk
    // checks only when the date agrees.
    if (run.previous
        && (!asked || (run.unchangedSinceLastRead(date, run.previous->submodules->updateTime) && checkoutsUnchanged()))) {
        run.data.submodules = run.previous->submodules;
        return std::nullopt;
    }
    const auto submodules = Submodule::load(path);
    // A file that cannot be loaded gives an empty storage instead of an error.
    run.data.submodules = submodules.ok()
                              ? std::make_shared<const SubmoduleStorage>(SubmoduleStorage{submodules.value(), date})
                              : std::make_shared<const SubmoduleStorage>();
    if (run.previous && equalObjects(run.previous->submodules, run.data.submodules))
        run.data.submodules = run.previous->submodules;
    return std::nullopt;
}

Error readWorktrees(RefreshRun& run, bool asked)
{
    if (!asked) {
        run.data.worktrees = run.previous->worktrees;
        return std::nullopt;
    }
    const auto worktrees = worktrees::list(run.module);
    run.data.worktrees = RepositoryWorktrees(worktrees.ok() ? worktrees.value() : std::vector<Worktree>{});
    return std::nullopt;
}

Error readGitFlowSettings(RefreshRun& run, bool asked)
{
    // These settings come from the config alone, so an unchanged config file makes a new read
    // needless.
    if (run.previous && (!asked || run.configUnchanged)) {
        run.data.gitFlowSettings = run.previous->gitFlowSettings;
        return std::nullopt;
    }
    const auto gitFlow = git::flow::settings(*run.data.gitConfig);
    // A failure is logged and leaves the member as RepositoryData set it up.
    if (gitFlow.ok())
        run.data.gitFlowSettings = gitFlow.value();
    else
        logWarning("Failed to read gitflow settings: " + gitFlow.error().description());
    return std::nullopt;
}

Error readGitLfs(RefreshRun& run, bool)
{
    // The hook file stands for the LFS state: while its date holds, the previous answer is kept
    // and hasPrePushHook is not called.
    const auto date = modificationDate(run.mainGitDir.filePath(QStringLiteral("hooks/pre-push")));
    run.data.gitLfsUpdateTime = date;
    run.data.gitLfsInitialized = run.unchangedSinceLastRead(date, run.previous ? run.previous->gitLfsUpdateTime : std::nullopt)
                                     ? run.previous->gitLfsInitialized
                                     : git::lfs::hasPrePushHook(run.module);
    return std::nullopt;
}

Error readUpdateTime(RefreshRun& run, bool)
{
    run.data.lastUpdateTime = QDateTime::currentDateTime();
    return std::nullopt;
}

Error readRevisions(RefreshRun& run, bool asked)
{
    // A previous list that stopped at its first page is no result to keep, so the walk runs even
    // when not asked.
    if (!asked && !run.previous->firstPageOnly) {
        run.data.revisionStorage = run.previous->revisionStorage;
        return std::nullopt;
    }
    std::vector<Sha> starts;
    if (run.referenceStorage->headSha())
        starts.push_back(*run.referenceStorage->headSha());
    // A stash's row stands on its base commit, which may be on no branch, or deep in the history.
    if (run.data.showStashesInRevisionList && run.data.stashes)
        for (const auto& stash : run.data.stashes->items())
            starts.push_back(stash->firstParent());
    std::function<void(RevisionStoragePtr)> firstRevisions;
    // The callback holds run by reference, so it must not be called after refresh returns. It is
    // left empty when no first page is wanted.
    if (run.firstPageWanted)
        firstRevisions = [&run](RevisionStoragePtr revisions) {
            // The tables must be in run.data before the copy below, or the early list would have
            // no reference labels.
            run.takeReferences();
            // A copy, because the walk's full result and the upstream status still go into
            // run.data while the receiver holds the early data.
            auto early = std::make_shared<RepositoryData>(run.data);
            early->revisionStorage = std::move(revisions);
            early->firstPageOnly = true;
            run.firstPage(std::move(early));
        };
    auto revisions = git::log::revisionStorage(run.module, *run.referenceStorage, run.options.topoOrder, run.showReflog,
                                               revisionPageCount(run.options.maxCommitCount), starts,
                                               run.commitGraphCache, run.monitor, firstRevisions);
    if (!revisions.ok())
        return revisions.error();
    run.data.revisionStorage = revisions.value();
    return std::nullopt;
}

// The references get their committer dates, and the branches their counts against their upstreams.
Error readUpstreamStatus(RefreshRun& run, bool)
{
    // Does nothing if a first page or readReferences took them already; otherwise this waits for
    // the worker.
    run.takeReferences();
    auto dated = git::references::addCommitterDates(run.module, run.data.references, run.commitGraphCache);
    if (!dated.ok())
        return dated.error();
    run.data.references = dated.value();
    auto upstream = upstreamStatus(run.module, *run.data.references);
    if (!upstream.ok())
        return upstream.error();
    run.data.upstreamStatus = upstream.value();
    return std::nullopt;
}

} // namespace

// The table is built on first use and its order is the order of reading, so a step must stay below
// those whose results it uses. Each row gives a name, the subdomain bit that asks for it, the data
// members it covers, its reader and its change check. Rows ending in true are read after the
// change check. The checks dereference previous, so they may run only when there is one.
const std::vector<RefreshPart>& refreshParts()
{
    using Data = RepositoryData;
    using Run = RefreshRun;
    static const std::vector<RefreshPart> parts{
        {"configuration", Subdomain::none,
         [](const Data& d) -> std::vector<const void*> { return {&d.gitConfig, &d.gitConfigUpdateTime}; }, readConfig,
         [](const Run& r) { return equalObjects(r.data.gitConfig, r.previous->gitConfig); }},
        {"remotes", Subdomain::remotes, [](const Data& d) -> std::vector<const void*> { return {&d.remotes}; },
         readRemotes, [](const Run& r) { return equalItems(r.data.remotes, r.previous->remotes); }},
        {"issue-tracker rules", Subdomain::bugTrackerSettings,
         [](const Data& d) -> std::vector<const void*> { return {&d.bugtrackers}; }, readBugtrackers,
         [](const Run& r) { return equalObjects(r.data.bugtrackers, r.previous->bugtrackers); }},
        {"custom commands", Subdomain::customCommands,
         [](const Data& d) -> std::vector<const void*> { return {&d.customCommands}; }, readCustomCommands,
         [](const Run& r) { return r.data.customCommands == r.previous->customCommands; }},
        {"stashes", Subdomain::stashes,
         [](const Data& d) -> std::vector<const void*> { return {&d.stashes, &d.showStashesInRevisionList}; },
         readStashes,
         [](const Run& r) {
             // The flag counts by itself: hidden and shown stashes can be equal lists.
             return r.data.showStashesInRevisionList == r.previous->showStashesInRevisionList
                    && equalObjects(r.data.stashes, r.previous->stashes);
         }},
        {"references", Subdomain::none, [](const Data& d) -> std::vector<const void*> { return {&d.references}; },
         readReferences, [](const Run& r) { return equalObjects(r.data.references, r.previous->references); }},
        {"submodules", Subdomain::submodules,
         [](const Data& d) -> std::vector<const void*> { return {&d.submodules}; }, readSubmodules,
         [](const Run& r) { return equalObjects(r.data.submodules, r.previous->submodules); }},
        {"worktrees", Subdomain::worktrees, [](const Data& d) -> std::vector<const void*> { return {&d.worktrees}; },
         readWorktrees, [](const Run& r) { return r.data.worktrees == r.previous->worktrees; }},
        {"git-flow settings", Subdomain::gitFlowSettings,
         [](const Data& d) -> std::vector<const void*> { return {&d.gitFlowSettings}; }, readGitFlowSettings,
         [](const Run& r) { return r.data.gitFlowSettings == r.previous->gitFlowSettings; }},
        {"git LFS", Subdomain::none,
         [](const Data& d) -> std::vector<const void*> { return {&d.gitLfsInitialized, &d.gitLfsUpdateTime}; },
         readGitLfs, [](const Run& r) { return r.data.gitLfsInitialized == r.previous->gitLfsInitialized; }},
        // Relative dates in the list change with the day.
        {"update time", Subdomain::none, [](const Data& d) -> std::vector<const void*> { return {&d.lastUpdateTime}; },
         readUpdateTime, [](const Run& r) { return r.data.lastUpdateTime.date() == r.previous->lastUpdateTime.date(); }},
        // A list shown while its walk went on is never the whole list.
        {"revisions", Subdomain::revisions,
         [](const Data& d) -> std::vector<const void*> { return {&d.revisionStorage, &d.firstPageOnly}; },
         readRevisions,
         [](const Run& r) {
             // This runs before the walk, so it compares the previous list with the requested
             // order and reflog choice; run.data has no revisions yet.
             const auto& kept = r.previous->revisionStorage;
             return !r.previous->firstPageOnly && kept && kept->topoOrder() == r.options.topoOrder
                    && kept->reflog() == r.showReflog;
         },
         true},
        // Counted from the references and the revisions, so it changes only with them.
        {"upstream status", Subdomain::none,
         [](const Data& d) -> std::vector<const void*> { return {&d.upstreamStatus}; }, readUpstreamStatus,
         [](const Run&) { return true; }, true},
    };
    return parts;
}

} // namespace krel::git::repository
