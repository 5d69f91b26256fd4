/*
 * Builds the sheet for checking out a local branch and supplies the git steps behind it. The
 * fast-forward target is optional: whether it is null decides the wording, the visibility of the
 * second row and whether configure adds a second step. The constructor lays out the sheet and
 * leaves the handling of local changes to the LocalChangesSheet base; configure later reads the
 * same two const pointers, so the steps match what the sheet displayed.
 */
#include "Commands/Checkout/CheckoutBranchController.h"

#include "Git/Commands/Checkout/Checkout.h"
#include "Git/Commands/Remotes/Remotes.h"
#include "Widgets/Views/GitPointView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

CheckoutBranchController::CheckoutBranchController(Inputs inputs, std::shared_ptr<const LocalBranch> localBranch,
                                                   std::shared_ptr<const RemoteBranch> fastForwardTo, QWidget* parent)
    : LocalChangesSheet(std::move(inputs), parent), localBranch_(std::move(localBranch)),
      fastForwardTo_(std::move(fastForwardTo))
{
    const bool fastForward = fastForwardTo_ != nullptr;
    messageLabel = makeTitleLabel(fastForward ? QStringLiteral("Checkout and Fast-Forward") : QStringLiteral("Checkout"));
    informativeLabel = new QLabel(fastForward ? QStringLiteral("Checkout local branch and fast-forward it to remote branch")
                                              : QStringLiteral("Switch to another branch"),
                                  contentView());
    gitPointView = new GitPointView(contentView());
    gitPointView->setGitPoint(std::shared_ptr<const GitPoint>(localBranch_));

    // The row is built even without a target and then hidden, so the public pointers to it are set
    // in both cases.
    fastForwardView = new QWidget(contentView());
    auto* fastForwardRow = new QHBoxLayout(fastForwardView);
    fastForwardRow->setContentsMargins(0, 0, 0, 0);
    fastForwardRow->addWidget(new QLabel(tr("Fast-forward to:"), fastForwardView));
    fastForwardToGitPointView = new GitPointView(fastForwardView);
    fastForwardRow->addWidget(fastForwardToGitPointView, 1);
    if (fastForward)
        fastForwardToGitPointView->setGitPoint(std::shared_ptr<const GitPoint>(fastForwardTo_));
    fastForwardView->setVisible(fastForward);

    column()->addWidget(messageLabel);
    column()->addWidget(informativeLabel);
    column()->addWidget(gitPointView);
    column()->addWidget(fastForwardView);
    setUpLocalChanges();
    submitButton->setText(fastForward ? QStringLiteral("Checkout and Fast-Forward") : QStringLiteral("Checkout"));
}

void CheckoutBranchController::configure(LocalChangesCheckout& checkout, const Handle&) const
{
    const auto module = inputs_.gitModule;
    // The step holds its own copies of the module and branch pointers instead of `this`, so
    // running it needs nothing from the sheet.
    checkout.steps.push_back({[module, branch = localBranch_](bool force, const LocalChangesCheckout::Monitor& monitor) {
                                  return git::checkout::branch(*module, *branch, force, monitor);
                              },
                              QStringLiteral("Checkout…")});
    if (!fastForwardTo_)
        return;
    // The fast-forward comes second because it is meant for the branch the first step has checked
    // out. It leaves `force` unread, so a forced checkout does not force this step too.
    checkout.steps.push_back(
        {[module, upstream = fastForwardTo_->fullReference()](bool, const LocalChangesCheckout::Monitor& monitor) {
             return git::remotes::fastForward(*module, upstream, monitor);
         },
         QStringLiteral("Fast-forwarding…"), ResultError::Kind::mergeLocalChangesWouldBeOverwritten,
         QStringLiteral("krel: failed to fast-forward without overwriting local changes. Trying again with stash and "
                        "reapply…")});
}

} // namespace krel
