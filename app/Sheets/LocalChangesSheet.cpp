/*
 * Collects the user's choice and the checkout's details on submit, asks for confirmation where
 * work could be lost, then runs the git steps in a job. The job works on copies of the checkout
 * and choice and reaches the sheet only through a Handle, so it can outlast the sheet. Rows added
 * to column_ before setUpLocalChanges stand above the options, later ones below the stretch.
 */
#include "Sheets/LocalChangesSheet.h"

#include "Git/Commands/Loss/LeavingHead.h"
#include "Sheets/LocalChangesOptionsView.h"
#include "Sheets/OnDisk/RepositoryUnchanged.h"

#include <QGuiApplication>
#include <QVBoxLayout>

namespace krel {

LocalChangesSheet::LocalChangesSheet(Inputs inputs, QWidget* parent)
    : BranchJobSheet(parent), inputs_(std::move(inputs))
{
    addApplicationIcon();
    column_ = new QVBoxLayout(contentView());
    column_->setContentsMargins(104, 20, 20, 12);
    localChangesOptionsView = new LocalChangesOptionsView(contentView());
}

void LocalChangesSheet::setUpLocalChanges()
{
    column_->addWidget(localChangesOptionsView);
    column_->addStretch(1);
    localChangesOptionsView->selectDefault();
    // Hiding the options doesn't disable them: in a clean working directory submit still reads the
    // preselected default.
    localChangesOptionsView->setVisible(inputs_.workingDirectoryIsDirty);
}

void LocalChangesSheet::submit()
{
    if (!prepareSubmit())
        return;
    const auto chosen = localChangesOptionsView->choice(QGuiApplication::keyboardModifiers());
    if (!chosen)
        return;
    const auto choice = effectiveChoice(*chosen);
    if (!choice)
        return;
    // Stored only once effectiveChoice has accepted it, and as the user chose it, not as adjusted
    // for this checkout.
    LocalChangesOptionsView::storeDefault(*chosen);

    LocalChangesCheckout checkout;
    checkout.gitModule = inputs_.gitModule;
    checkout.submodulesToUpdate = inputs_.submodulesToUpdate;
    const auto& active = inputs_.repositoryReferences.activeBranch();
    checkout.sourceName = LocalChangesCheckout::sourceNameOf(active ? &active->name() : nullptr,
                                                             inputs_.repositoryReferences.headSha());
    checkout.targetText = targetName() + targetSuffix();
    const Handle sheet = handle();
    checkout.showStatus = [sheet](const QString& text) { sheet.showStatus(text); };
    configure(checkout, sheet);

    const auto run = [this, checkout, choice = *choice] { startCheckout(checkout, choice); };
    // From a detached HEAD, what only HEAD holds goes with the checkout.
    const bool headDetached = !active;
    if (!choice->force && !headDetached) {
        run();
        return;
    }
    // When HEAD is detached and changes are discarded too, the step keeps what leavingDetachedHead
    // set apart from the fields overwritten below, and the discard question replaces the checkout
    // one.
    git::loss::Step step = headDetached ? git::loss::leavingDetachedHead(targetCommit()) : git::loss::Step{};
    LossConfirmation::Question question{"Checking out '" + targetName() + "'", tr("Checkout Anyway")};
    if (choice->force) {
        step.kind = git::loss::StepKind::discardLocalChanges;
        step.discardsUncommitted = true;
        step.workTreeBecomes = targetCommit();
        question = {QStringLiteral("Discarding"), tr("Discard Changes and Continue"),
                    tr("Discarding throws your uncommitted changes away.")};
    }
    proceedUnlessLoss(QStringLiteral("Check local changes"), LossConfirmation::assessment(inputs_.gitModule, step, question), run);
}

void LocalChangesSheet::startCheckout(const LocalChangesCheckout& checkout, const LocalChangesChoice& choice)
{
    startJob(jobName(), jobFlags(), [checkout, choice](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) {
        // Taken before the stash, so a checkout that fails afterwards is compared with the
        // repository as it was before this job touched it.
        const auto unchanged = repositoryUnchangedSince(checkout.gitModule);
        std::optional<Sha> leftStash;
        if (choice.leaveAsStash) {
            const auto stashed = checkout.leaveAsStash(monitor);
            if (!stashed.ok()) {
                sheet.endOrRefuse(*monitor, stashed.error(), unchanged);
                return;
            }
            leftStash = stashed.value();
        }
        // The sheet may have gone while the stash was made; the checkout then doesn't start and
        // the stash stays.
        if (!sheet.exists())
            return;
        const auto done = checkout.checkout(choice.mode, choice.force, monitor, leftStash);
        // A checkout canceled at this stage ends the sheet as a success, whereas a cancel during
        // the stash above goes through endOrRefuse.
        if (done.ok() || done.error().kind == ResultError::Kind::canceled)
            sheet.end(KrelSheetResult::success());
        else
            sheet.endOrRefuse(*monitor, done, unchanged);
    });
}

} // namespace krel
