#include "RepositoryTab/RefreshRepositoryCommand.h"

#include "RepositoryTab/DeliveryGroup.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/RevisionTableView.h"
#include "Extensions/Bt/CommitGraphCache.h"
#include "Git/Commands/Repository/RefreshRepositoryDataGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetRepositoryStateGitCommand.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Git/GitModule.h"
#include "Git/RepositoryReferences.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "platform/Log.h"
#include "platform/Stopwatch.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QPointer>

namespace krel {

namespace {

// Of a folder deleted under its tab git only says that it cannot read a file in it.
bool isFolderGone(const krel::GitModule& module)
{
    return !QFileInfo(module.path()).isDir();
}

} // namespace

struct RefreshRepositoryCommand::Snapshot {
    QPointer<RefreshRepositoryCommand> command;
    QPointer<RepositoryController> controller;
    Subdomain invalidatedSubdomains;
    GitModulePtr gitModule;
    RepositoryStatusPtr repositoryStatus;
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

void RefreshRepositoryCommand::execute(RepositoryController* controller, RefreshSelection selection, bool dataFirst,
                                       bool userRequested)
{
    if (!controller || !controller->gitModule() || !controller->commitGraphCache())
        return;
    const std::shared_ptr<JobQueue> jobQueue = controller->jobQueue();
    if (!jobQueue)
        return;

    Snapshot snapshot;
    snapshot.command = this;
    snapshot.controller = controller;
    snapshot.invalidatedSubdomains = controller->invalidatedSubdomains;
    snapshot.gitModule = controller->gitModule();
    snapshot.repositoryStatus = controller->repositoryStatus();
    snapshot.repositoryData = controller->repositoryData();
    snapshot.hideUntrackedFiles = snapshot.gitModule->settings().values().hideUntrackedFiles;
    snapshot.showIgnoredFiles = controller->showIgnoredFiles();
    snapshot.showReflogInRevisionList = controller->showReflogInRevisionList;
    const UserDefaults& defaults = UserDefaults::standard();
    snapshot.revisionListOptions = {defaults.value(PreferenceKey::useTopologicalCommitOrder),
                                    defaults.value(PreferenceKey::maxCommitCount)};
    snapshot.selection = std::move(selection);
    snapshot.commitGraphCache = controller->commitGraphCache();
    snapshot.userRequested = userRequested;

    if (activeRefreshJob_)
        activeRefreshJob_->monitor()->cancel();

    auto job = std::make_shared<Job>(QStringLiteral("Refresh Repository"), 0,
                                     [snapshot = std::move(snapshot), dataFirst](const std::shared_ptr<JobMonitor>& monitor) {
                                         auto group = std::make_shared<DeliveryGroup>();
                                         if (snapshot.command.isNull() || monitor->isCanceled())
                                             return;
                                         if (dataFirst) {
                                             RepositoryDataPtr data = refreshRepositoryData(snapshot, monitor, group);
                                             refreshRepositoryStatus(snapshot, data, monitor, group);
                                         } else {
                                             refreshRepositoryStatus(snapshot, snapshot.repositoryData, monitor, group);
                                             refreshRepositoryData(snapshot, monitor, group);
                                         }
                                         // A cancel while waiting must not leave this thread parked on the
                                         // deliveries of a refresh nobody wants any more.
                                         monitor->setCancelationAction([group] { group->abandon(); });
                                         if (monitor->isCanceled()) {
                                             logInfo(QStringLiteral("RefreshRepository canceled"));
                                             return;
                                         }
                                         group->enqueue([command = snapshot.command, monitor] {
                                             if (command && command->activeRefreshJob_
                                                 && command->activeRefreshJob_->monitor() == monitor)
                                                 command->activeRefreshJob_.reset();
                                         });
                                         group->wait();
                                     });
    activeRefreshJob_ = job;
    jobQueue->schedule(job);
}

RepositoryDataPtr RefreshRepositoryCommand::refreshRepositoryData(const Snapshot& snapshot,
                                                                  const std::shared_ptr<JobMonitor>& monitor,
                                                                  const std::shared_ptr<DeliveryGroup>& group)
{
    if (!snapshot.invalidatedSubdomains.intersects(Subdomain::repositoryData) || monitor->isCanceled())
        return snapshot.repositoryData;

    bool firstPageShown = false;
    const auto showFirstPage = [&](RepositoryDataPtr data) {
        firstPageShown = true;
        group->enqueue([controller = snapshot.controller, monitor, data, selection = snapshot.selection] {
            if (controller && !monitor->isCanceled())
                controller->setRepositoryData(data, selection);
        });
    };
    auto result = RefreshRepositoryDataGitCommand::execute(*snapshot.gitModule, snapshot.showReflogInRevisionList,
                                                           snapshot.revisionListOptions, snapshot.repositoryData,
                                                           snapshot.invalidatedSubdomains, *snapshot.commitGraphCache,
                                                           monitor, showFirstPage);
    if (monitor->isCanceled())
        return snapshot.repositoryData;

    if (result.ok()) {
        RepositoryDataPtr data = result.value();
        group->enqueue([controller = snapshot.controller, monitor, data, selection = snapshot.selection,
                        firstPageShown] {
            if (!controller || monitor->isCanceled())
                return;
            logInfo(QStringLiteral("Refresh '%1' data. Updated").arg(controller->displayName()));
            // What the user selected on the first page stays selected.
            const bool keep = firstPageShown && !controller->tableView()->selectedCommits().isEmpty();
            controller->setRepositoryData(data, keep ? RefreshSelection::keep() : selection);
            controller->invalidatedSubdomains.remove(Subdomain::repositoryData);
        });
        return data;
    }

    if (result.error().kind == ResultError::Kind::noChanges) {
        group->enqueue([controller = snapshot.controller, monitor] {
            if (controller && !monitor->isCanceled())
                controller->invalidatedSubdomains.remove(Subdomain::repositoryData);
        });
        return snapshot.repositoryData;
    }

    const ResultError error = isFolderGone(*snapshot.gitModule)
        ? ResultError(ResultError::Kind::gitWorkingDirectoryNotExists, snapshot.gitModule->path())
        : result.error();
    logError(error.description());
    group->enqueue([controller = snapshot.controller, error, userRequested = snapshot.userRequested] {
        if (controller)
            controller->showRefreshError(error, userRequested);
    });
    return nullptr;
}

void RefreshRepositoryCommand::refreshRepositoryStatus(const Snapshot& snapshot, const RepositoryDataPtr& data,
                                                       const std::shared_ptr<JobMonitor>& monitor,
                                                       const std::shared_ptr<DeliveryGroup>& group)
{
    if (!snapshot.invalidatedSubdomains.intersects(Subdomain::workingCopy)
        || monitor->isCanceled())
        return;

    Stopwatch stopwatch(QStringLiteral("GetRepositoryStatusGitCommand"));
    const uint64_t stamp = RepositoryController::nextStatusStamp();
    const GitResponse response = git::status::read(*snapshot.gitModule, snapshot.hideUntrackedFiles,
                                                   snapshot.showIgnoredFiles, {.monitor = monitor});

    std::optional<ResultError> failure;
    auto status = std::make_shared<RepositoryStatus>();
    if (!response.ok()) {
        failure = response.error();
    } else {
        static const std::vector<Submodule> noSubmodules;
        const std::vector<Submodule>& submodules =
            data && data->submodules ? data->submodules->items : noSubmodules;
        auto collection = GetChangedFilesGitCommand().parseLines(
            GetChangedFilesGitCommand::records(response.value().stdoutText), submodules);
        if (!snapshot.repositoryStatus || snapshot.invalidatedSubdomains.intersects(Subdomain::repositoryStatus)) {
            static const QList<ReferencePtr> noReferences;
            const QList<ReferencePtr>& references = data && data->references ? data->references->items() : noReferences;
            auto state = GetRepositoryStateGitCommand::execute(*snapshot.gitModule, collection.changedFiles, references);
            if (state.ok())
                status->repositoryState = state.value();
            else
                failure = state.error();
        } else {
            status->repositoryState = snapshot.repositoryStatus->repositoryState;
        }
        status->changedFiles = std::move(collection.changedFiles);
        status->changedFilesCount = collection.filesCount;
    }
    stopwatch.traceElapsedTime();

    if (monitor->isCanceled())
        return;
    if (failure) {
        logError(QStringLiteral("Repository Status failed: ") + failure->description());
        // A folder that is gone is reported once, by the data step.
        if (snapshot.userRequested && !isFolderGone(*snapshot.gitModule)) {
            group->enqueue([controller = snapshot.controller, monitor, error = *failure] {
                if (controller && !monitor->isCanceled())
                    controller->showError(error);
            });
        }
        return;
    }
    group->enqueue([controller = snapshot.controller, monitor, status = RepositoryStatusPtr(status), stamp] {
        if (!controller || monitor->isCanceled())
            return;
        logInfo(QStringLiteral("Refresh '%1' status. Updated (%2 files)")
                    .arg(controller->displayName())
                    .arg(status->changedFilesCount));
        controller->applyFullStatus(status, stamp);
        controller->invalidatedSubdomains.remove(Subdomain::workingCopy);
    });
}

} // namespace krel
