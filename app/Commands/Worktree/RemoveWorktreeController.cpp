/*
 * Asks before a worktree is deleted and then deletes it in a job. Opening the sheet starts a look
 * for uncommitted files off the GUI thread, and its answer becomes a warning in the status row.
 * Submitting passes a loss check first, and the job then waits for that look to end before it lets
 * git remove anything. When an unforced removal fails, the files are looked up once more so that
 * the refusal can name what is in the way.
 */
#include "Commands/Worktree/RemoveWorktreeController.h"

#include "Sheets/Confirmation.h"
#include "Sheets/LossConfirmation.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Git/Commands/WorkingDirectory/Worktrees.h"
#include "Git/Text/NamedPaths.h"
#include "Jobs/OffInterface.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

RemoveWorktreeController::RemoveWorktreeController(GitModulePtr gitModule, Worktree worktree, QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule)), worktree_(std::move(worktree))
{
    auto* column = makeColumn(true);
    submitButton->setText(QStringLiteral("Delete"));
    Confirmation::guard(*this);
    const QString name = QFileInfo(worktree_.path).fileName();
    // A path that ends in a slash has an empty file name: "/work/topic" gives "topic", but
    // "/work/topic/" gives nothing, so the whole path stands in.
    sheetHeader = makeTitleLabel("Delete worktree '" + (name.isEmpty() ? worktree_.path : name) + "'");
    sheetDescription = new QLabel("Do you want to delete worktree '" + worktree_.path + "'?", contentView());
    sheetDescription->setWordWrap(true);
    // Both warnings about local changes quote this title, so they name the box by the words the
    // user sees.
    forceCheckbox = new QCheckBox(worktree_.lockReason ? tr("Delete even though it is locked or has local changes")
                                                       : tr("Delete even with local changes"),
                                  contentView());
    column->addWidget(sheetHeader);
    column->addWidget(sheetDescription);
    column->addWidget(forceCheckbox);
    column->addStretch(1);
    resize(500, 170);
    // The lock is already known and is shown at once; the answer of the look below may replace it
    // later.
    if (!lockWarning().isEmpty())
        setStatus(SheetStatus::warning, lockWarning());
    warnOfLocalChanges();
}

namespace {

// One path gives "1 uncommitted file" and "its changes", three give "3 uncommitted files" and
// "their changes". Both callers check that the list is not empty.
QString localChangesText(const QStringList& paths, const QString& forceTitle)
{
    const qsizetype count = paths.size();
    return "The worktree has " + QString::number(count) + (count == 1 ? " uncommitted file (" : " uncommitted files (")
           + namedPaths(paths) + "). Tick \"" + forceTitle
           + "\" to delete it anyway: " + (count == 1 ? "its changes are then lost." : "their changes are then lost.");
}

} // namespace

// A lock without a reason is still a lock: an empty reason gives "The worktree is locked. Git
// deletes it only when forced.", and the reason "on a stick" gives "The worktree is locked: on a
// stick." before the same ending.
QString RemoveWorktreeController::lockWarning() const
{
    if (!worktree_.lockReason)
        return {};
    return "The worktree is locked" + (worktree_.lockReason->isEmpty() ? QString() : ": " + *worktree_.lockReason)
           + ". Git deletes it only when forced.";
}

void RemoveWorktreeController::warnOfLocalChanges()
{
    // Without a folder there is nothing to look at. The future then stays invalid, and submit
    // skips its wait.
    if (!QFileInfo(worktree_.path).isDir())
        return;
    // A promise cannot be copied, so the shared pointer lets the task carry it however the task
    // itself is passed on.
    auto looked = std::make_shared<std::promise<void>>();
    localChangesLooked_ = looked->get_future().share();
    runOffInterface(
        this,
        [module = gitModule_, path = worktree_.path, looked] {
            auto paths = git::status::uncommittedPaths(*module, path);
            // Set by the worker as soon as git is done, not by the handler below, so a waiting job
            // does not depend on the GUI thread.
            looked->set_value();
            return paths;
        },
        [this](const GitResult<QStringList>& paths) {
            // An answer that comes after the deletion has begun is dropped, or it would overwrite
            // the status of the running job.
            if (!paths.ok() || paths.value().isEmpty() || longOperationInProgress)
                return;
            const QString locked = lockWarning();
            // The lock text is repeated in front, because this status takes the place of the one
            // the constructor set.
            setStatus(SheetStatus::warning, (locked.isEmpty() ? QString() : locked + u' ')
                                                + localChangesText(paths.value(), forceCheckbox->text()));
            statusLabel->setToolTip(paths.value().join(u'\n'));
        });
}

void RemoveWorktreeController::submit()
{
    if (longOperationInProgress)
        return;
    // Read once, so the loss check and the removal work with the same answer even if the box
    // changes in between.
    const bool force = forceCheckbox->isChecked();
    const auto run = [this, force] {
        // The job gets copies of all it needs and does not capture the sheet object; it reports
        // through the handle.
        startJob("Delete '" + QFileInfo(worktree_.path).fileName() + "'", Job::logged,
                 [module = gitModule_, path = worktree_.path, force,
                  locked = worktree_.lockReason.has_value(), forceTitle = forceCheckbox->text(),
                  looked = localChangesLooked_](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) {
                     sheet.showStatus(QStringLiteral("Deleting…"));
                     // The look went to the worker pool before this job did, so it has started.
                     if (looked.valid())
                         looked.wait();
                     const auto removed = git::worktrees::remove(*module, path, force, locked, monitor);
                     // A forced removal that fails skips this second look and ends with git's own
                     // error.
                     if (!removed.ok() && !force) {
                         // git only says "use --force": the sheet says what that loses and how to ask for it.
                         const auto changed = git::status::uncommittedPaths(*module, path);
                         // A failure that uncommitted files do not explain falls through to the
                         // ordinary end below.
                         if (changed.ok() && !changed.value().isEmpty()) {
                             // Worded apart from the warning the sheet opened with, or the refusal would go unseen.
                             sheet.refuse(*monitor, ResultError(ResultError::Kind::generic,
                                                                "Git did not delete the worktree. "
                                                                    + localChangesText(changed.value(), forceTitle)));
                             return;
                         }
                     }
                     sheet.end(removed.ok() ? KrelSheetResult::success() : KrelSheetResult::failure(removed.error()));
                 });
    };
    const QString name = QFileInfo(worktree_.path).fileName();
    proceedUnlessLoss(QStringLiteral("Check what the worktree holds"),
                      LossConfirmation::assessment(gitModule_, {.kind = git::loss::StepKind::removeWorktree,
                                                                .discardsUncommitted = force,
                                                                .deletedWorkTree = worktree_.path},
                                                   {"Deleting worktree '" + name + "'", tr("Delete Anyway")}),
                      run);
}

} // namespace krel
