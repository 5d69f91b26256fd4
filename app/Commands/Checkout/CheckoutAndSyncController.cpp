/*
 * Lets the user choose what follows the checkout of a branch and runs the whole as one job. The
 * popup decides the action, the button title and, with the checkbox, whether the input is valid;
 * submit freezes these choices into a SyncJob. A reset first goes through a loss assessment, while
 * the other actions start at once. The job stashes if asked, checks out, syncs, reapplies the
 * stash and updates submodules, and reports the first of the late errors that matters most.
 */
#include "Commands/Checkout/CheckoutAndSyncController.h"

#include "Sheets/Confirmation.h"
#include "Git/Commands/Checkout/Checkout.h"
#include "Git/Commands/Stashes/AutoStash.h"
#include "Git/Text/DateText.h"
#include "Sheets/OnDisk/RepositoryUnchanged.h"
#include "Widgets/Views/GitPointView.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

namespace {

// A copy of the user's choices, so the job reads neither the widgets nor the sheet's fields. A
// true stash means that there are changes to stash, not just that the box was checked.
struct SyncJob {
    GitModulePtr gitModule;
    std::shared_ptr<const LocalBranch> localBranch;
    std::shared_ptr<const RemoteBranch> remoteBranch;
    SubmodulesToUpdate submodules;
    SyncAction action = SyncAction::none;
    bool stash = false;

    // For the ways out that already have an error to report: the outcome of the update is dropped
    // so that it can't hide that error.
    void updateSubmodules(const BranchJobSheet::Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) const
    {
        if (submodules.submodules.empty())
            return;
        sheet.showStatus(QStringLiteral("Updating submodules…"));
        git::submodules::updateAfterOperation(*gitModule, submodules, monitor);
    }

    KrelSheetResult run(const BranchJobSheet::Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) const
    {
        std::optional<Sha> stashed;
        if (stash) {
            sheet.showStatus(QStringLiteral("Stashing…"));
            const auto made = autostash::save(
                *gitModule, "Krel autostash " + mediumDateShortTime(QDateTime::currentDateTime()), monitor);
            // Nothing has been checked out yet, so a failed stash ends the job with the branch
            // unchanged.
            if (!made.ok())
                return KrelSheetResult::failure(made.error());
            stashed = made.value();
        }
        sheet.showStatus(QStringLiteral("Checkout…"));
        const auto checkedOut = git::checkout::branch(*gitModule, *localBranch, false, monitor);
        if (!checkedOut.ok()) {
            updateSubmodules(sheet, monitor);
            return KrelSheetResult::failure(checkedOut.error());
        }
        // If the sheet is gone by now, the rebase, merge or reset is left out, but the stash and
        // the submodules below are still dealt with, since the checkout has already happened.
        if (sheet.exists()) {
            const auto synced = git::branches::sync(*gitModule, action, *remoteBranch, monitor);
            if (!synced.ok()) {
                updateSubmodules(sheet, monitor);
                return KrelSheetResult::failure(synced.error());
            }
        }
        // Kept instead of returned, because the submodules must be updated even when the stash
        // can't be reapplied.
        std::optional<ResultError> stashError;
        if (stashed) {
            // A cancelled monitor would stop the pop itself.
            if (monitor->isCanceled()) {
                stashError = autostash::keptInStash(*stashed);
            } else {
                sheet.showStatus(QStringLiteral("Applying stash…"));
                const auto popped = autostash::pop(*gitModule, *stashed, monitor);
                // A pop that fails because of a cancel is reported as changes kept in the stash,
                // which tells the user where they are; other failures keep their own error.
                if (!popped.ok())
                    stashError = monitor->isCanceled() ? autostash::keptInStash(*stashed) : popped.error();
            }
        }
        std::optional<ResultError> submoduleError;
        if (!submodules.submodules.empty()) {
            sheet.showStatus(QStringLiteral("Updating submodules…"));
            const auto updated = git::submodules::updateAfterOperation(*gitModule, submodules, monitor);
            if (!updated.ok())
                submoduleError = updated.error();
        }
        // The stash error goes first, as it concerns the user's own changes: if both the pop and
        // the submodule update fail, only the pop is reported.
        if (stashError)
            return KrelSheetResult::failure(*stashError);
        if (submoduleError)
            return KrelSheetResult::failure(*submoduleError);
        return KrelSheetResult::success();
    }
};

} // namespace

CheckoutAndSyncController::CheckoutAndSyncController(GitModulePtr gitModule,
                                                     std::shared_ptr<const LocalBranch> localBranch,
                                                     std::shared_ptr<const RemoteBranch> remoteBranch,
                                                     SubmodulesToUpdate submodulesToUpdate,
                                                     bool workingDirectoryIsDirty, QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule)), localBranch_(std::move(localBranch)),
      remoteBranch_(std::move(remoteBranch)), submodulesToUpdate_(std::move(submodulesToUpdate)),
      workingDirectoryIsDirty_(workingDirectoryIsDirty)
{
    addApplicationIcon();
    titleTextField = makeTitleLabel(QStringLiteral("Checkout Branch"));
    descriptionTextField = new QLabel("Switch to '" + localBranch_->name() + "' branch", contentView());
    branchGitPointView = new GitPointView(contentView());
    branchGitPointView->setGitPoint(std::shared_ptr<const GitPoint>(localBranch_));

    const QString local = localBranch_->name();
    const QString remote = remoteBranch_->name();
    actionTypePopUpButton = new QComboBox(contentView());
    actionTypePopUpButton->setAccessibleName(tr("Action"));
    // Each item carries its action as data, so selectedAction doesn't depend on the order of the
    // items or on their labels.
    actionTypePopUpButton->addItem("Checkout     Checkout '" + local + "'", int(SyncAction::none));
    actionTypePopUpButton->addItem("Rebase         Rebase '" + local + "' onto '" + remote + "'", int(SyncAction::rebase));
    actionTypePopUpButton->addItem("Merge           Merge '" + remote + "' into '" + local + "'", int(SyncAction::merge));
    actionTypePopUpButton->addItem("Reset           Reset (--hard) '" + local + "' to '" + remote + "'",
                                   int(SyncAction::reset));
    // Preselects Rebase by position, so this index has to follow if the items are reordered. The
    // signal isn't connected yet, which is why updateSubmitTitle is called at the end.
    actionTypePopUpButton->setCurrentIndex(1);
    stashAndReapplyCheckbox = new QCheckBox(tr("Stash local changes and reapply them afterwards"), contentView());
    stashAndReapplyCheckbox->setChecked(
        UserDefaults::standard().value(PreferenceKey::checkoutAndSyncSheetStashAndReapply));

    auto* column = new QVBoxLayout(contentView());
    column->setContentsMargins(104, 20, 20, 12);
    for (QWidget* widget : std::initializer_list<QWidget*>{titleTextField, descriptionTextField, branchGitPointView,
                                                           actionTypePopUpButton, stashAndReapplyCheckbox})
        column->addWidget(widget);
    column->addStretch(1);

    connect(actionTypePopUpButton, &QComboBox::currentIndexChanged, this, [this] { updateSubmitTitle(); });
    connect(stashAndReapplyCheckbox, &QCheckBox::toggled, this, [this] { updateSubmitButton(); });
    updateSubmitTitle();
}

SyncAction CheckoutAndSyncController::selectedAction() const
{
    const int tag = actionTypePopUpButton->currentData().toInt();
    // A tag outside 0 to 3 counts as a plain checkout: a new action numbered 4 would be ignored
    // until this range is widened.
    return tag >= 0 && tag <= 3 ? SyncAction(tag) : SyncAction::none;
}

QString CheckoutAndSyncController::submitTitle(SyncAction action)
{
    switch (action) {
    case SyncAction::rebase:
        return QStringLiteral("Checkout and Rebase");
    case SyncAction::merge:
        return QStringLiteral("Checkout and Merge");
    case SyncAction::reset:
        return QStringLiteral("Checkout and Reset");
    case SyncAction::none:
        break;
    }
    return QStringLiteral("Checkout");
}

// Runs on each change of the action. The validity check comes last because it depends on the
// action too: a switch to Reset can make the same checkbox state invalid.
void CheckoutAndSyncController::updateSubmitTitle()
{
    submitButton->setText(submitTitle(selectedAction()));
    // A reset moves the branch off the commits only it holds.
    if (selectedAction() == SyncAction::reset)
        Confirmation::guard(*this);
    updateSubmitButton();
}

bool CheckoutAndSyncController::isInputValid() const
{
    auto* self = const_cast<CheckoutAndSyncController*>(this);
    self->setStatus(SheetStatus::hidden);
    // All three conditions are needed. With local changes and the box unchecked, Reset is refused
    // but Rebase passes; checking the box makes Reset valid as well.
    if (selectedAction() == SyncAction::reset && workingDirectoryIsDirty_ && !stashAndReapplyCheckbox->isChecked()) {
        self->setStatus(SheetStatus::warning,
                        QStringLiteral("Reset (--hard) would discard your local changes: stash them first"));
        return false;
    }
    return true;
}

void CheckoutAndSyncController::submit()
{
    if (!isInputValid())
        return;
    const bool stash = stashAndReapplyCheckbox->isChecked();
    // Remembers the checkbox itself, not whether a stash was needed. With the box checked and a
    // clean working directory, true is stored while the job gets false and skips the stash.
    UserDefaults::standard().set(PreferenceKey::checkoutAndSyncSheetStashAndReapply, stash);
    const SyncJob job{gitModule_, localBranch_, remoteBranch_, submodulesToUpdate_, selectedAction(),
                      stash && workingDirectoryIsDirty_};
    const auto run = [this, job] {
        startJob("Checkout '" + localBranch_->name() + "'", Job::foreground,
                 [job](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) {
                     // Made in a statement of its own, before the job touches the repository. As
                     // an argument beside job.run it could be evaluated after it, since C++ leaves
                     // the order of arguments open.
                     const auto unchanged = repositoryUnchangedSince(job.gitModule);
                     sheet.endOrRefuse(*monitor, job.run(sheet, monitor), unchanged);
                 });
    };
    if (job.action != SyncAction::reset) {
        run();
        return;
    }
    // Only a reset can leave commits without a branch, so the local branch is named as the
    // reference being taken away from them. The job is handed over as the continuation and isn't
    // started here.
    proceedUnlessLoss(QStringLiteral("Count unmerged commits"),
                      LossConfirmation::assessment(gitModule_, {.kind = git::loss::StepKind::moveBranchToUpstream,
                                                                .takenReferences = {localBranch_->fullReference()}},
                                                   {"Resetting '" + localBranch_->name() + "'", tr("Reset Anyway")}),
                      run);
}

} // namespace krel
