/*
 * Deletes a submodule after checking in the background whether it may go and what would be lost
 * with it. The answer leads to exactly one of these: an error, a refusal naming uncommitted paths,
 * a loss alert, or a plain confirmation. Both questions lead to the same removal callback, which
 * schedules the job. The host is held weakly throughout and looked up anew at each stage, because
 * it may close during the check, the question or the job.
 */
#include "Commands/Submodule/RemoveSubmodule.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/Submodules/Submodules.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Jobs/OffInterface.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "Runs/Gate/AnsweredSteps.h"
#include "Sheets/LossConfirmation.h"
#include "Git/Commands/Repository/Repository.h"

#include <QDir>
#include <QWidget>

namespace krel::RemoveSubmodule {

namespace {

// Whether or not the removal succeeds, everything is read again, after the error is shown if there
// was one. The job captures the module and the path by value and needs nothing from the host while
// it runs.
void remove(SheetHost& host, const GitModulePtr& module, const QString& path)
{
    // git may take a while on a large submodule: the window stays responsive meanwhile.
    CommandSupport::scheduleJob(
        host, "Delete submodule '" + path + "'",
        [module, path](const std::shared_ptr<JobMonitor>&) { return git::submodules::remove(*module, path); },
        [](SheetHost* host, const CommandSupport::Outcome& outcome, const JobMonitor&) {
            if (!host)
                return;
            if (!outcome.ok())
                host->repositoryDocument()->showError(outcome.error());
            CommandSupport::refresh(*host, Subdomain::all, RefreshSelection::keep(), host->isCommitViewHidden());
        });
}

// What deleting the submodule at `path` asks: the commits its checked-out commit alone reaches go
// with its folder. None when it is not checked out.
GitResult<std::optional<LossConfirmation::Alert>> lossOf(const GitModule& parent, const QString& path)
{
    const QString folder = QDir(parent.workTree()).filePath(path);
    // An uninitialised submodule's folder is no repository: git would answer for the parent.
    if (!QDir(folder).exists(QStringLiteral(".git")))
        return std::optional<LossConfirmation::Alert>();
    // A submodule that cannot be opened gives an error and not an empty loss, so execute() stops
    // instead of asking as if nothing were at stake.
    const auto submodule = git::repository::open(folder);
    if (!submodule.ok())
        return submodule.error();
    // assessment() returns a function, which the trailing parentheses call right here, on the
    // thread that runs lossOf().
    return LossConfirmation::assessment(submodule.value(),
                                        {.kind = git::loss::StepKind::deleteSubmodule, .releasedCommits = {QStringLiteral("HEAD")}},
                                        {"Deleting submodule '" + path + "'", QObject::tr("Delete Anyway")})();
}

// Carries both results from the background step to the interface. `loss` starts as "nothing lost"
// and is filled in only when the check succeeded without uncommitted paths, so it means something
// only after `check` has been tested.
struct RemovalAnswer {
    GitResult<git::submodules::RemovalCheck> check;
    GitResult<std::optional<LossConfirmation::Alert>> loss = std::optional<LossConfirmation::Alert>();
};

} // namespace

void execute(SheetHost& host, const QString& path)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    const GitModulePtr module = document->gitModule();
    WeakSheetHost target(host);
    // What would be lost is known before anything is asked or done.
    runOffInterface(
        host.sheetParent(),
        [module, path] {
            RemovalAnswer answer{git::submodules::checkRemoval(*module, path)};
            // When the check failed or found uncommitted paths, the removal will not go ahead, and
            // the loss need not be worked out.
            if (answer.check.ok() && answer.check.value().uncommittedPaths.isEmpty())
                answer.loss = lossOf(*module, path);
            return answer;
        },
        [target, module, path](const RemovalAnswer& answer) {
            SheetHost* host = target.get();
            if (!host)
                return;
            const GitResult<git::submodules::RemovalCheck>& checked = answer.check;
            if (!checked.ok()) {
                host->repositoryDocument()->showError(checked.error());
                return;
            }
            // Must be tested before the loss: in this case none was assessed, and its initial
            // value would read as though nothing were lost.
            if (!checked.value().uncommittedPaths.isEmpty()) {
                CommandSupport::explain(*host, git::submodules::removalRefusal(path, checked.value().uncommittedPaths));
                return;
            }
            if (!answer.loss.ok()) {
                host->repositoryDocument()->showError(answer.loss.error());
                return;
            }
            // Shared by both questions below. The host is looked up once more when the callback
            // runs, since it may have closed while the question was open; then nothing is removed.
            const auto removeIt = git::loss::afterAnswer({{.kind = git::loss::StepKind::deleteSubmodule}}, [target, module, path] {
                if (SheetHost* host = target.get())
                    remove(*host, module, path);
            });
            // The loss alert replaces the plain confirmation, so the user answers one question and
            // not two. For "libs/foo" the plain one has "foo" in its heading and the full path in
            // its text.
            if (const auto& loss = answer.loss.value()) {
                LossConfirmation::ask(host->sheetParent(), *loss, removeIt);
                return;
            }
            // Named by its folder's name, then by its whole path with what deleting it takes away.
            CommandSupport::confirm(*host, QStringLiteral("removeSubmoduleAlert"),
                                    "Are you sure you want to delete submodule '" + path.section(u'/', -1) + "'?",
                                    "Do you want to delete submodule '" + path + "'? " +
                                        QObject::tr("Its folder is deleted, and it is taken out of .gitmodules "
                                                    "and the index."),
                                    QObject::tr("Delete"), removeIt);
        });
}

} // namespace krel::RemoveSubmodule
