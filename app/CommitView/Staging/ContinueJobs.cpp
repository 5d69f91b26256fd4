/*
 * Continues a stopped cherry-pick, patch series or rebase in one scheduled job, and for a rebase
 * then works through the synchronisation steps recorded on disk. start() locks the commit view,
 * runContinue() does the git work inside the job, and the completion unlocks and refreshes.
 * runSyncLoop() keeps no progress in memory: it reads "next-step" anew each round, so a step moves
 * it on by changing that file or removing the folder. The step runner is one object for the whole
 * process and has to be set before a rebase job reads it.
 */
#include "CommitView/Staging/ContinueJobs.h"

#include "Commands/CommandSupport.h"
#include "CommitView/CommitController.h"
#include "Git/Commands/ApplyPatch/ContinueApplyPatchGitCommand.h"
#include "Git/Commands/AtomicFile.h"
#include "Git/Commands/Rebase/ContinueRebaseGitCommand.h"
#include "Git/Commands/Sequencer/ContinueCherryPickGitCommand.h"
#include "Git/GitModule.h"
#include "Git/RepositorySettings.h"
#include "Jobs/JobMonitor.h"
#include "RepositoryTab/RepositoryController.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace krel;

namespace ContinueJobs {

namespace {

SyncStep& stepRunner()
{
    // Created at the first call, so it does not depend on the initialisation order of other
    // statics. It is returned by reference because setSyncStepRunner() assigns through it.
    static SyncStep runner;
    return runner;
}

Outcome updateSubmodules(const GitModule& gitModule, const SubmodulesToUpdate& submodules,
                         const std::shared_ptr<JobMonitor>& monitor)
{
    return CommandSupport::updateSubmodules(gitModule, submodules, monitor);
}

bool writeNextStep(const GitModule& gitModule, const QByteArray& step)
{
    return writeFileAtomically(QDir(syncDirectory(gitModule)).filePath(QStringLiteral("next-step")), step, nullptr);
}

// What the job hands its completion.
struct Finished {
    Outcome outcome = std::monostate{};
    bool clearMessage = false; // a plain rebase went on: its message is used up
};

Finished runContinue(Kind kind, const GitModule& gitModule, const SubmodulesToUpdate& submodules,
                     const std::shared_ptr<JobMonitor>& monitor)
{
    if (kind != Kind::rebase) {
        const Outcome continued = kind == Kind::cherryPick ? ContinueCherryPickGitCommand::execute(gitModule)
                                                           : ContinueApplyPatchGitCommand::execute(gitModule);
        // The submodules follow whatever the continue did.
        const Outcome updated = updateSubmodules(gitModule, submodules, monitor);
        // The error of the continue wins; the result of the submodule update is reported only when
        // the continue succeeded.
        return {continued.ok() ? updated : continued};
    }
    const Outcome continued = ContinueRebaseGitCommand::execute(gitModule);
    if (!continued.ok()) {
        // The submodules are updated after a failed continue too, but that result is dropped so
        // that the caller gets the rebase's own error.
        updateSubmodules(gitModule, submodules, monitor);
        return {continued};
    }
    // Without the folder this is a plain rebase. The message counts as used even when the
    // submodule update then fails, since the rebase itself has gone on.
    if (!QFileInfo(syncDirectory(gitModule)).isDir())
        return {updateSubmodules(gitModule, submodules, monitor), true};
    // `clearMessage` stays false on this path, so the completion leaves the message and the draft
    // alone.
    return {runSyncLoop(gitModule, submodules, monitor, stepRunner())};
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

void setSyncStepRunner(SyncStep runner) { stepRunner() = std::move(runner); }

QString syncDirectory(const GitModule& gitModule)
{
    return QDir(gitModule.gitDirectory()).filePath(QStringLiteral("krel/sync"));
}

std::optional<int> parseNextStep(const QByteArray& text)
{
    bool ok = false;
    // "4" gives 4. "4\n" is refused because trimming changes it, and "6" and "-1" are refused as
    // out of range.
    const int step = text.toInt(&ok);
    // toInt takes surrounding blanks; the file holds the digits and nothing else.
    if (!ok || text.isEmpty() || text.trimmed() != text || step < 0 || step > 5)
        return std::nullopt;
    return step;
}

Outcome runSyncLoop(const GitModule& gitModule, const SubmodulesToUpdate& submodules,
                    const std::shared_ptr<JobMonitor>& monitor, const SyncStep& steps)
{
    const QDir directory(syncDirectory(gitModule));
    // Checked before each round, so a missing folder means success at once. A step that succeeds
    // but leaves both the folder and the number unchanged would be run again.
    while (QFileInfo(directory.path()).isDir()) {
        QFile file(directory.filePath(QStringLiteral("next-step")));
        // A file that cannot be opened and one with unusable text both end in the same error
        // below.
        const auto step = file.open(QIODevice::ReadOnly) ? parseNextStep(file.readAll()) : std::nullopt;
        if (!step)
            return ResultError(ResultError::Kind::bug, QStringLiteral("Invalid sync directory. Cannot read next step"));
        Outcome outcome = std::monostate{};
        // Step 4 is handled here and never reaches `steps`. Without the "update-submodules" file,
        // 4 is replaced by 5, and the next round passes 5 to `steps`.
        if (*step == 4) {
            if (!QFileInfo::exists(directory.filePath(QStringLiteral("update-submodules")))) {
                writeNextStep(gitModule, "5");
                continue;
            }
            if (monitor)
                monitor->appendOutputs(QStringLiteral("# Update submodules:\n"), QStringLiteral("\n"));
            outcome = updateSubmodules(gitModule, submodules, monitor);
            // The number moves on only after success. A failed update leaves 4 in the file, so the
            // next continue repeats the update.
            if (outcome.ok())
                writeNextStep(gitModule, "5");
        } else if (steps) {
            // `steps` is tested first because it is empty until a runner has been set, and calling
            // an empty std::function throws.
            outcome = steps(*step, monitor);
        } else {
            outcome = ResultError(ResultError::Kind::generic,
                                  QStringLiteral("The synchronisation cannot go on from here; continue it from its own command."));
        }
        if (!outcome.ok())
            return outcome;
    }
    return std::monostate{};
}

void start(CommitController& commitView, Kind kind)
{
    RepositoryController* controller = commitView.repositoryController();
    if (!controller || !controller->gitModule())
        return;
    const GitModulePtr module = controller->gitModule();
    // Collected from the controller before scheduling, so the job works on its own copy and does
    // not touch the controller.
    const SubmodulesToUpdate submodules = CommandSupport::submodulesToUpdate(*controller);
    auto finished = std::make_shared<Finished>();
    // Set before the job is scheduled, so that the unlock in the completion cannot come ahead of
    // it.
    commitView.setCommittingInProgress(true);
    QPointer<CommitController> self(&commitView);
    auto job = CommandSupport::scheduleJob(
        controller, jobName(kind),
        [kind, module, submodules, finished](const std::shared_ptr<JobMonitor>& monitor) {
            *finished = runContinue(kind, *module, submodules, monitor);
            return finished->outcome;
        },
        [self, module, finished](RepositoryController* controller, const CommandSupport::Outcome& outcome,
                                 const JobMonitor&) {
            if (!self)
                return;
            if (finished->clearMessage) {
                // The stored draft is emptied together with the field, so that the two agree. This
                // happens while the view is still locked.
                RepositorySettings::saveDraftMessage(*module, QString());
                self->setCommitMessage(QString());
                self->amendCheckBox()->setChecked(false);
            }
            self->setCommittingInProgress(false);
            // Refreshes after a failure as well, since a continue that stops again may already
            // have changed the repository.
            if (controller)
                CommandSupport::refresh(controller, Subdomain::all, RefreshSelection::keep(), false);
            if (!outcome.ok() && controller)
                controller->showError(outcome.error());
        });
    // Without a job no completion will run, so the lock has to be released here.
    if (!job)
        commitView.setCommittingInProgress(false);
}

} // namespace ContinueJobs
