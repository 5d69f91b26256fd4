/*
 * Asks for a local branch name, proposing the remote branch's short name, and contributes the
 * tracking step to the checkout that LocalChangesSheet runs. The name passes from the field
 * through prepareSubmit into targetName_, and from there into the step built by configure, so
 * prepareSubmit has to come first.
 */
#include "Commands/Branch/TrackRemoteBranchController.h"

#include "Commands/Branch/BranchNameField.h"
#include "Git/Commands/Branches/Branches.h"
#include "Widgets/AutoComplete/AutoCompleteTextField.h"
#include "Widgets/AutoComplete/AutoCompleteWindowController.h"
#include "Widgets/Views/GitPointView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

TrackRemoteBranchController::TrackRemoteBranchController(Inputs inputs,
                                                         std::shared_ptr<const RemoteBranch> remoteBranch,
                                                         QWidget* parent)
    : LocalChangesSheet(std::move(inputs), parent), remoteBranch_(std::move(remoteBranch))
{
    messageLabel = makeTitleLabel(tr("Track Remote Branch"));
    gitPointView = new GitPointView(contentView());
    gitPointView->setGitPoint(std::shared_ptr<const GitPoint>(remoteBranch_));
    localBranchNameTextField = makeBranchNameField(contentView(), inputs_.repositoryReferences);
    // Set before textChanged is connected, so the first check is the explicit updateSubmitButton
    // at the end, when the button and the names to check against are set up.
    localBranchNameTextField->setText(remoteBranch_->shortName());
    column()->addWidget(messageLabel);
    column()->addWidget(gitPointView);
    column()->addWidget(fieldLabel(tr("Local branch name:"), localBranchNameTextField));
    column()->addWidget(localBranchNameTextField);
    setUpLocalChanges();
    submitButton->setText(QStringLiteral("Track"));
    resizeWideForProblems();

    checkNamesOnDisk(inputs_.gitModule, ReferenceSite::namesOf(inputs_.repositoryReferences.items()), localBranchNameTextField);
    connect(localBranchNameTextField, &QLineEdit::textChanged, this, [this] { updateSubmitButton(); });
    updateSubmitButton();
}

bool TrackRemoteBranchController::isInputValid() const
{
    const QString text = localBranchNameTextField->text();
    // The cast lets this const check write its result to the sheet's status. The names are
    // compared with local branches only, so a local topic is a clash but the remote topic being
    // tracked is not.
    return checkNewBranchName(*const_cast<TrackRemoteBranchController*>(this), text,
                              localBranchSite(inputs_.gitModule, referencesOnDisk()), branchNamesOf(referencesOnDisk()),
                              QStringLiteral("Local branch "));
}

bool TrackRemoteBranchController::prepareSubmit()
{
    // Stored before the check and kept, so that later steps use the submitted name and not the
    // field's current text.
    targetName_ = localBranchNameTextField->text();
    return isInputValid();
}

void TrackRemoteBranchController::configure(LocalChangesCheckout& checkout, const Handle&) const
{
    // The step captures the module and both names by value and so doesn't depend on the sheet.
    // Whether to force is decided by whoever runs the step, which passes it in on each call.
    checkout.steps.push_back({[module = inputs_.gitModule, name = targetName_, remote = remoteBranch_->name()](
                                  bool force, const LocalChangesCheckout::Monitor& monitor) {
                                  return git::branches::track(*module, name, remote, force, monitor);
                              },
                              "Tracking '" + remoteBranch_->name() + "'…"});
}

} // namespace krel
