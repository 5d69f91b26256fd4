#include "CommitView/ContinueJobs.h"

#include "Commands/CommandSupport.h"
#include "Commands/LeanBranching/LeanBranchingSync.h"
#include "CommitView/CommitController.h"
#include "Git/Commands/ApplyPatch/ApplyPatch.h"
#include "Git/Commands/Rebase/Rebase.h"
#include "Git/Commands/Sequencer/Sequencer.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositorySettings.h"
#include "Jobs/JobMonitor.h"
#include "RepositoryTab/RepositoryController.h"
#include "Sheets/Tabs/SheetHost.h"

#include <QCheckBox>

namespace krel {

namespace ContinueJobs {

namespace {

using Outcome = GitResult<std::monostate>;

// What the job hands its completion.
struct Finished {
    Outcome outcome = std::monostate{};
    bool clearMessage = false; // a plain rebase went on: its message is used up
};

struct Snapshot {
    GitModulePtr module;
    SubmodulesToUpdate submodules;
    std::shared_ptr<CommitGraphCache> cache;
};

Finished runContinue(Kind kind, const Snapshot& snapshot, const std::shared_ptr<JobMonitor>& monitor)
{
    const GitModule& gitModule = *snapshot.module;
    const auto updateSubmodules = [&] {
        return CommandSupport::updateSubmodules(gitModule, snapshot.submodules, monitor);
    };
    if (kind != Kind::rebase) {
        const Outcome continued = kind == Kind::cherryPick ? git::sequencer::continueCherryPick(gitModule)
                                                           : git::patches::continueApplying(gitModule);
        // The submodules follow whatever the continue did.
        const Outcome updated = updateSubmodules();
        return {continued.ok() ? updated : continued};
    }
    const Outcome continued = git::rebase::continueRebase(gitModule);
    if (!continued.ok()) {
        updateSubmodules();
        return {continued};
    }
    if (!LeanSyncDirectory(gitModule).exists())
        return {updateSubmodules(), true};
    // The rebase was a step of a paused sync: the sync goes on from its recorded step.
    return {LeanBranchingSync::continueSync(snapshot.module, snapshot.cache, snapshot.submodules, monitor)};
}

} // namespace

QString jobName(Kind kind)
{
    switch (kind) {
    case Kind::cherryPick:
        return QStringLiteral("Continue Cherry-Pick");
    case Kind::am:
        return QStringLiteral("Continue Am");
    case Kind::rebase:
        return QStringLiteral("Continue Rebase");
    }
    return {};
}

void start(CommitController& commitView, Kind kind)
{
    RepositoryController* controller = commitView.repositoryController();
    if (!controller || !controller->document()->gitModule())
        return;
    const GitModulePtr module = controller->document()->gitModule();
    const Snapshot snapshot{module, CommandSupport::submodulesToUpdate(CommandSupport::hostOf(controller)),
                            controller->document()->commitGraphCache()};
    auto finished = std::make_shared<Finished>();
    commitView.setCommittingInProgress(true);
    QPointer<CommitController> self(&commitView);
    auto job = CommandSupport::scheduleJob(
        CommandSupport::hostOf(controller), jobName(kind),
        [kind, snapshot, finished](const std::shared_ptr<JobMonitor>& monitor) {
            *finished = runContinue(kind, snapshot, monitor);
            return finished->outcome;
        },
        [self, module, finished](SheetHost* host, const CommandSupport::Outcome& outcome, const JobMonitor&) {
            // Used up, also for a tab closed meanwhile and opened again.
            if (finished->clearMessage)
                RepositorySettings::saveDraftMessage(*module, QString());
            if (!self)
                return;
            if (finished->clearMessage) {
                self->setCommitMessage(QString());
                self->setAmend(false);
            }
            self->setCommittingInProgress(false);
            if (!host)
                return;
            CommandSupport::refresh(*host, Subdomain::all, RefreshSelection::keep(), false);
            if (!outcome.ok())
                host->repositoryDocument()->showError(outcome.error());
        });
    if (!job)
        commitView.setCommittingInProgress(false);
}

} // namespace ContinueJobs

} // namespace krel
