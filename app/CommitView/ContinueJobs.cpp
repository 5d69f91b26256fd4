#include "CommitView/ContinueJobs.h"

#include "Commands/CommandSupport.h"
#include "Commands/LeanBranching/LeanBranchingSync.h"
#include "CommitView/CommitController.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "Git/Commands/ApplyPatch/ApplyPatch.h"
#include "Git/Commands/Rebase/Rebase.h"
#include "Git/Commands/Sequencer/Sequencer.h"
#include "Git/Repository/DraftSaves.h"
#include "Git/Repository/GitModule.h"
#include "Jobs/JobMonitor.h"
#include "RepositoryTab/RepositoryController.h"
#include "Sheets/Confirmation.h"
#include "Sheets/Tabs/SheetHost.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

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

Finished runContinue(Kind kind, const Snapshot& snapshot, git::rebase::EmptiedStepChoice emptied,
                     const std::shared_ptr<JobMonitor>& monitor)
{
    GitModule& gitModule = *snapshot.module;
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
    const Outcome continued = git::rebase::continueRebase(gitModule, emptied);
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

namespace {

void schedule(CommitController& commitView, Kind kind, git::rebase::EmptiedStepChoice emptied)
{
    RepositoryController* controller = commitView.repositoryController();
    if (!controller || !controller->document()->gitModule())
        return;
    const GitModulePtr module = controller->document()->gitModule();
    // A stopped pick is committed with what its message file holds: the message as typed.
    std::optional<QString> typed;
    if (kind == Kind::cherryPick && !commitView.messageTextView()->isReadOnly() && !commitView.commitMessage().isEmpty())
        typed = commitView.commitMessage();
    const Snapshot snapshot{module, CommandSupport::submodulesToUpdate(CommandSupport::hostOf(controller)),
                            controller->document()->commitGraphCache()};
    auto finished = std::make_shared<Finished>();
    commitView.setCommittingInProgress(true);
    QPointer<CommitController> self(&commitView);
    auto job = CommandSupport::scheduleJob(
        CommandSupport::hostOf(controller), jobName(kind),
        [kind, snapshot, finished, emptied, typed](const std::shared_ptr<JobMonitor>& monitor) {
            // In line with the saves the view asked before: git reads the message file next.
            if (typed)
                DraftSaves::keepMessage(snapshot.module, *typed);
            DraftSaves::waitUntilWritten();
            *finished = runContinue(kind, snapshot, emptied, monitor);
            // Used up, also for a tab closed meanwhile and opened again.
            if (finished->clearMessage)
                DraftSaves::keepMessage(snapshot.module, QString());
            return finished->outcome;
        },
        [self, finished](SheetHost* host, const CommandSupport::Outcome& outcome, const JobMonitor&) {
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

// What dropping the step that heads a squash group does to the group.
QString groupNote(const git::rebase::EmptiedStep& step)
{
    if (!step.carrier)
        return {};
    return "\n\nIt heads a squash group: dropped, '" + step.carrier->subject + "' carries the group on" +
           (step.carrier->getsGroupMessage ? QStringLiteral(" with the group's message.")
                                           : QStringLiteral(" with its own message, and this commit's message is lost."));
}

// git drops a commit whose resolution left nothing of it without a word: the user says.
void askAboutEmptiedStep(CommitController& commitView, const git::rebase::EmptiedStep& step)
{
    RepositoryController* controller = commitView.repositoryController();
    if (!controller)
        return;
    using Choice = git::rebase::EmptiedStepChoice;
    QPointer<CommitController> self(&commitView);
    const auto choose = [self](std::optional<Choice> choice) {
        if (!self)
            return;
        if (choice)
            schedule(*self, Kind::rebase, *choice);
        else
            self->setCommittingInProgress(false);
    };
    // The alert's own answer comes first: Drop has run by the time the alert's end is seen here.
    auto dropped = std::make_shared<bool>(false);
    QMessageBox* alert = Confirmation::ask(
        CommandSupport::hostOf(controller).sheetParent(), QStringLiteral("emptiedStepAlert"),
        "'" + step.subject + "' has no changes left",
        QStringLiteral("The conflicts were resolved so that nothing of the commit remains. Drop it from the rebase, "
                       "or keep it as an empty commit with its message?") +
            groupNote(step),
        QStringLiteral("Drop Commit"), [choose, dropped] {
            *dropped = true;
            choose(Choice::drop);
        });
    if (!alert) {
        choose(std::nullopt);
        return;
    }
    QPushButton* keep = alert->addButton(QStringLiteral("Keep Empty Commit"), QMessageBox::ActionRole);
    QObject::connect(alert, &QMessageBox::finished, alert, [alert, keep, choose, dropped] {
        if (alert->clickedButton() == keep)
            choose(Choice::keep);
        else if (!*dropped)
            choose(std::nullopt);
    });
}

} // namespace

void start(CommitController& commitView, Kind kind)
{
    RepositoryController* controller = commitView.repositoryController();
    if (!controller || !controller->document()->gitModule())
        return;
    if (kind != Kind::rebase) {
        schedule(commitView, kind, git::rebase::EmptiedStepChoice::drop);
        return;
    }
    // Busy from the click on: the look for an emptied step comes first.
    commitView.setCommittingInProgress(true);
    QPointer<CommitController> self(&commitView);
    CommandSupport::runInOrder<GitResult<std::optional<git::rebase::EmptiedStep>>>(
        [module = controller->document()->gitModule()] { return git::rebase::emptiedStep(*module); },
        [self](GitResult<std::optional<git::rebase::EmptiedStep>> step) {
            if (!self)
                return;
            if (step.ok() && step.value())
                askAboutEmptiedStep(*self, *step.value());
            else
                schedule(*self, Kind::rebase, git::rebase::EmptiedStepChoice::drop);
        });
}

} // namespace ContinueJobs

} // namespace krel
