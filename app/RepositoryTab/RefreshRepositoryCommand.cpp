/*
 * Re-reads a tab's repository data and working tree status in a background job and hands the
 * results to the document through a DeliveryGroup. execute() copies what the job needs into a
 * Snapshot, cancels the job before it and schedules a new one, which runs the data step and the
 * status step in the order asked for. A step is skipped when its bits were not set, and it clears
 * them on the document only when a result is delivered or nothing had changed, so a canceled or
 * failed read is repeated by a later refresh. executeAfterRunning() parks a request instead, and
 * the running job's last delivery starts it.
 */
#include "RepositoryTab/RefreshRepositoryCommand.h"

#include "CoreBindings/Walks/CommitGraphCache.h"
#include "Git/Commands/Refresh/Refresh.h"
#include "RepositoryTab/DeliveryGroup.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/RepositoryStatus/ReadRepositoryState.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Repository/GitModule.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "platform/Log.h"
#include "platform/Stopwatch.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

namespace krel {

namespace {

// How often the application lost the focus to another one: only there can the user have changed
// the work tree behind a refresh already under way.
int applicationDeactivations()
{
    // Counting starts with the first call, so the value means nothing by itself; callers compare
    // two readings.
    static int count = 0;
    // A static initializer runs once, so repeated calls do not connect again. If there is no
    // application object at the first call, the count stays 0.
    static const bool counting = [] {
        if (qGuiApp)
            QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp, [](Qt::ApplicationState state) {
                // Each change to a state other than active counts, so a single switch away can add
                // more than one. That is enough for a comparison by equality.
                if (state != Qt::ApplicationActive)
                    ++count;
            });
        return true;
    }();
    Q_UNUSED(counting);
    return count;
}

} // namespace

// Copied from the document before the job is scheduled, so the job reads no document state while
// it works. Bits invalidated later do not reach a running job. The document pointer is only passed
// on to the deliveries, which test it because the tab may have closed meanwhile.
struct RefreshRepositoryCommand::Snapshot {
    QPointer<RefreshRepositoryCommand> command;
    QPointer<RepositoryDocument> document;
    Subdomain invalidatedSubdomains;
    GitModulePtr gitModule;
    // Supplies the repository state when only the changed files have to be read again.
    RepositoryStatusPtr repositoryStatus;
    // The base for the data refresh, and what the status step works with when it runs first or the
    // data turned out unchanged.
    RepositoryDataPtr repositoryData;
    std::optional<bool> hideUntrackedFiles;
    bool showIgnoredFiles = false;
    bool showReflogInRevisionList = false;
    RevisionListOptions revisionListOptions{};
    RefreshSelection selection;
    std::shared_ptr<CommitGraphCache> commitGraphCache;
    bool userRequested = false;
};

RefreshRepositoryCommand::RefreshRepositoryCommand(QObject* parent) : QObject(parent) {}

// The caller marks the invalidated subdomains first: with no bits set, both steps do nothing. When
// the module, the graph cache or the job queue is missing, it returns before touching the running
// job or a waiting follow-up.
void RefreshRepositoryCommand::execute(RepositoryDocument* document, RefreshSelection selection, bool dataFirst,
                                       bool userRequested)
{
    if (!document || !document->gitModule() || !document->commitGraphCache())
        return;
    const std::shared_ptr<JobQueue> jobQueue = document->jobQueue();
    if (!jobQueue)
        return;

    Snapshot snapshot;
    snapshot.command = this;
    snapshot.document = document;
    snapshot.invalidatedSubdomains = document->invalidatedSubdomains;
    snapshot.gitModule = document->gitModule();
    snapshot.repositoryStatus = document->repositoryStatus();
    snapshot.repositoryData = document->repositoryData();
    snapshot.hideUntrackedFiles = snapshot.gitModule->settings().values().hideUntrackedFiles;
    snapshot.showIgnoredFiles = document->showIgnoredFiles();
    snapshot.showReflogInRevisionList = document->showReflogInRevisionList;
    const UserDefaults& defaults = UserDefaults::standard();
    snapshot.revisionListOptions = {defaults.value(PreferenceKey::useTopologicalCommitOrder),
                                    defaults.value(PreferenceKey::maxCommitCount)};
    snapshot.selection = std::move(selection);
    snapshot.commitGraphCache = document->commitGraphCache();
    snapshot.userRequested = userRequested;

    // This refresh takes the place of a waiting follow-up. The old job is canceled but not waited
    // for: its data and status deliveries test their own monitor, so they cannot overwrite what
    // the new job brings.
    followUp_.reset();
    if (activeRefreshJob_)
        activeRefreshJob_->monitor()->cancel();

    auto job = std::make_shared<Job>(QStringLiteral("Refresh Repository"), 0,
                                     [snapshot = std::move(snapshot), dataFirst](const std::shared_ptr<JobMonitor>& monitor) {
                                         // One group for the job, so that the job can wait for the
                                         // deliveries of both steps at its end.
                                         auto group = std::make_shared<DeliveryGroup>();
                                         if (snapshot.command.isNull() || monitor->isCanceled())
                                             return;
                                         // Tested before either step, so a missing folder gives
                                         // one report and not a failure from each. This branch
                                         // still reaches the common ending, which clears the
                                         // active job.
                                         if (snapshot.gitModule->isFolderGone()) {
                                             reportFolderGone(snapshot, group);
                                         } else if (dataFirst) {
                                             // The status step gets the submodules and references
                                             // just read. After a failed data step `data` is null,
                                             // and the status is built with neither.
                                             RepositoryDataPtr data = refreshRepositoryData(snapshot, monitor, group);
                                             refreshRepositoryStatus(snapshot, data, monitor, group);
                                         } else {
                                             // Here the status relies on the submodules and
                                             // references from before this refresh.
                                             refreshRepositoryStatus(snapshot, snapshot.repositoryData, monitor, group);
                                             refreshRepositoryData(snapshot, monitor, group);
                                         }
                                         // A cancel while waiting must not leave this thread parked on the
                                         // deliveries of a refresh nobody wants any more.
                                         monitor->setCancelationAction([group] { group->abandon(); });
                                         // Catches a cancel that came before the action above was
                                         // set. The ending below is then not queued, so
                                         // activeRefreshJob_ may still hold a canceled job;
                                         // executeAfterRunning() tests for that.
                                         if (monitor->isCanceled()) {
                                             logInfo(QStringLiteral("RefreshRepository canceled"));
                                             return;
                                         }
                                         // Queued after the deliveries of both steps. Comparing
                                         // monitors shows whether this job is still the active
                                         // one; a newer execute() has stored its own job, which
                                         // must not be cleared here.
                                         group->enqueue([command = snapshot.command, monitor] {
                                             if (command && command->activeRefreshJob_
                                                 && command->activeRefreshJob_->monitor() == monitor) {
                                                 // Cleared before the follow-up runs, so that a
                                                 // refresh started there finds no job to cancel.
                                                 command->activeRefreshJob_.reset();
                                                 command->runFollowUp();
                                             }
                                         });
                                         group->wait();
                                     });
    // Stored before scheduling, so the job's ending finds its own monitor here.
    activeRefreshJob_ = job;
    // Read from the document because the snapshot has been moved into the job by now.
    activeRefreshReadsWorkTree_ = document->invalidatedSubdomains.intersects(Subdomain::workingCopy);
    activeRefreshDeactivations_ = applicationDeactivations();
    jobQueue->schedule(job);
}

// With no job running, or only a canceled one, there is nothing to wait for and the refresh starts
// at once. Otherwise the request is stored, replacing an earlier one.
void RefreshRepositoryCommand::executeAfterRunning(RepositoryDocument* document, bool dataFirst)
{
    if (!activeRefreshJob_ || activeRefreshJob_->monitor()->isCanceled()) {
        if (document)
            document->refreshAll(dataFirst);
        return;
    }
    // The work tree is read again if the running job does not read it, or if the application lost
    // the focus since that job started. With a count of 3 at the start and 3 now, a job that reads
    // the work tree makes this false; with 4 now it is true.
    followUp_ = FollowUp{document, dataFirst,
                         !activeRefreshReadsWorkTree_ || activeRefreshDeactivations_ != applicationDeactivations()};
}

void RefreshRepositoryCommand::runFollowUp()
{
    if (!followUp_)
        return;
    // Copied and cleared first, because a refresh started below may reach execute(), which resets
    // followUp_ itself.
    const FollowUp followUp = *followUp_;
    followUp_.reset();
    if (!followUp.document)
        return;
    if (followUp.workTree) {
        followUp.document->refreshAll(followUp.dataFirst);
        return;
    }
    // Marks everything but the working copy. The bits are added to those already set, so a working
    // copy bit left by a failed status read still counts.
    Subdomain rest(Subdomain::all);
    rest.remove(Subdomain::workingCopy);
    followUp.document->invalidatedSubdomains.insert(rest);
    followUp.document->refresh(RefreshSelection::keep(), followUp.dataFirst);
}

void RefreshRepositoryCommand::reportFolderGone(const Snapshot& snapshot, const std::shared_ptr<DeliveryGroup>& group)
{
    const ResultError error(ResultError::Kind::gitWorkingDirectoryNotExists, snapshot.gitModule->path());
    group->enqueue([document = snapshot.document, error, userRequested = snapshot.userRequested] {
        if (!document)
            return;
        // Every activation of the tab refreshes it, and another tab's change too: the log tells
        // once, also when two such refreshes overlapped.
        if (!document->isFolderGone())
            logError(error.description());
        document->showRefreshError(error, userRequested);
    });
}

// Returns the data the status step should use: the new data on success, the snapshot's when the
// step is skipped, canceled or finds no changes, and null on failure.
RepositoryDataPtr RefreshRepositoryCommand::refreshRepositoryData(const Snapshot& snapshot,
                                                                  const std::shared_ptr<JobMonitor>& monitor,
                                                                  const std::shared_ptr<DeliveryGroup>& group)
{
    if (!snapshot.invalidatedSubdomains.intersects(Subdomain::repositoryData) || monitor->isCanceled())
        return snapshot.repositoryData;

    bool firstPageShown = false;
    // Shows the first page while the walk goes on. The bits stay set, as the data is not complete
    // yet. The lambda refers to locals of this call and must not outlive it.
    const auto showFirstPage = [&](RepositoryDataPtr data) {
        firstPageShown = true;
        group->enqueue([document = snapshot.document, monitor, data, selection = snapshot.selection] {
            if (document && !monitor->isCanceled())
                document->setRepositoryData(data, selection);
        });
    };
    auto result = git::repository::refresh(*snapshot.gitModule, snapshot.showReflogInRevisionList,
                                           snapshot.revisionListOptions, snapshot.repositoryData,
                                           snapshot.invalidatedSubdomains, *snapshot.commitGraphCache,
                                           monitor, showFirstPage);
    if (monitor->isCanceled())
        return snapshot.repositoryData;

    if (result.ok()) {
        RepositoryDataPtr data = result.value();
        // The first page has already applied the requested selection. If that selected HEAD and
        // the user then clicked another commit, applying it again would take that commit away.
        const RefreshSelection selection = firstPageShown ? snapshot.selection.unlessUserSelected() : snapshot.selection;
        group->enqueue([document = snapshot.document, monitor, data, selection] {
            if (!document || monitor->isCanceled())
                return;
            logInfo(QStringLiteral("Refresh '%1' data. Updated").arg(document->displayName()));
            document->setRepositoryData(data, selection);
            document->invalidatedSubdomains.remove(Subdomain::repositoryData);
        });
        return data;
    }

    // This kind arrives as an error but means success: the shown data is still right, so only the
    // bits are cleared.
    if (result.error().kind == ResultError::Kind::noChanges) {
        group->enqueue([document = snapshot.document, monitor] {
            if (document && !monitor->isCanceled())
                document->invalidatedSubdomains.remove(Subdomain::repositoryData);
        });
        return snapshot.repositoryData;
    }

    // The folder can vanish after the job's first test; the user is then told that, and not
    // whatever error the read ended with.
    const ResultError error = snapshot.gitModule->isFolderGone()
        ? ResultError(ResultError::Kind::gitWorkingDirectoryNotExists, snapshot.gitModule->path())
        : result.error();
    logError(error.description());
    group->enqueue([document = snapshot.document, error, userRequested = snapshot.userRequested] {
        if (document)
            document->showRefreshError(error, userRequested);
    });
    return nullptr;
}

// Queues either a complete status or a failure. If the files are read but the repository state is
// not, the whole step fails and no partial status is delivered.
void RefreshRepositoryCommand::refreshRepositoryStatus(const Snapshot& snapshot, const RepositoryDataPtr& data,
                                                       const std::shared_ptr<JobMonitor>& monitor,
                                                       const std::shared_ptr<DeliveryGroup>& group)
{
    if (!snapshot.invalidatedSubdomains.intersects(Subdomain::workingCopy)
        || monitor->isCanceled())
        return;

    Stopwatch stopwatch(QStringLiteral("GetRepositoryStatusGitCommand"));
    // Taken before git runs, so it marks when the read began and not when it was delivered.
    const uint64_t stamp = RepositoryDocument::nextStatusStamp();
    const GitResponse response = git::status::read(*snapshot.gitModule, snapshot.hideUntrackedFiles,
                                                   snapshot.showIgnoredFiles, {.monitor = monitor});

    std::optional<ResultError> failure;
    auto status = std::make_shared<RepositoryStatus>();
    if (!response.ok()) {
        failure = response.error();
    } else {
        // A static empty list gives the reference something lasting to bind to, without copying
        // the real one.
        static const std::vector<Submodule> noSubmodules;
        const std::vector<Submodule>& submodules =
            data && data->submodules ? data->submodules->items : noSubmodules;
        auto collection = GetChangedFilesGitCommand().parseLines(
            GetChangedFilesGitCommand::records(response.value().stdoutText), submodules);
        // Changes the entries in place, so it has to come before the repository state is worked
        // out from them.
        git::status::markSubmodulesWithOnlyUntrackedContent(*snapshot.gitModule, collection.changedFiles);
        // The state is worked out anew when there is no earlier status or its bit is set;
        // otherwise the earlier one is carried over.
        if (!snapshot.repositoryStatus || snapshot.invalidatedSubdomains.intersects(Subdomain::repositoryStatus)) {
            static const QList<ReferencePtr> noReferences;
            const QList<ReferencePtr>& references = data && data->references ? data->references->items() : noReferences;
            auto state = git::status::repositoryState(*snapshot.gitModule, collection.changedFiles, references);
            if (state.ok())
                status->repositoryState = state.value();
            else
                failure = state.error();
        } else {
            status->repositoryState = snapshot.repositoryStatus->repositoryState;
        }
        // Moved only now, because repositoryState() above still reads the list.
        status->changedFiles = std::move(collection.changedFiles);
        status->changedFilesCount = collection.filesCount;
    }
    stopwatch.traceElapsedTime();

    // A status that quitting interrupted is no failure.
    if (monitor->isCanceled() || (failure && failure->kind == ResultError::Kind::canceled))
        return;
    if (failure) {
        logError(QStringLiteral("Repository Status failed: ") + failure->description());
        // Otherwise the changes look empty with no word why (an unreadable index). Shown once
        // until the user asks again, as the data step's failures; a folder that is gone is
        // reported by the data step.
        if (!snapshot.gitModule->isFolderGone()) {
            group->enqueue([document = snapshot.document, monitor, error = *failure,
                            userRequested = snapshot.userRequested] {
                if (document && !monitor->isCanceled())
                    document->showRefreshError(error, userRequested);
            });
        }
        return;
    }
    group->enqueue([document = snapshot.document, monitor, status = RepositoryStatusPtr(status), stamp] {
        if (!document || monitor->isCanceled())
            return;
        logInfo(QStringLiteral("Refresh '%1' status. Updated (%2 files)")
                    .arg(document->displayName())
                    .arg(status->changedFilesCount));
        document->applyFullStatus(status, stamp);
        document->invalidatedSubdomains.remove(Subdomain::workingCopy);
    });
}

} // namespace krel
