/*
 * Takes a push target as typed text and hands it back in outRefspec once it has passed two stages
 * of checks. Each edit runs the quick checks of isInputValid, which set the message and the submit
 * button. Submit then has the full name checked by git in the background, with
 * longOperationInProgress blocking a second submit until the answer arrives. Only a valid answer
 * sets the result and ends the sheet.
 */
#include "Commands/Remote/Push/AddCustomRefspecController.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/References/CheckReferenceName.h"
#include "Git/Refs/NewNameCheck.h"
#include "Commands/Remote/Push/PushTargetMenu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace krel {

AddCustomRefspecController::AddCustomRefspecController(QString remoteName, QString localBranchName,
                                                       QStringList remoteBranches, QWidget* parent)
    : KrelSheetController(parent), remoteName_(remoteName), remoteBranches_(std::move(remoteBranches))
{
    setWindowTitle(tr("Custom Push Target"));
    addApplicationIcon();
    remoteNameTextField = new QLabel(remoteName + "/", contentView());
    branchNameTextField = new QLineEdit(localBranchName, contentView());
    branchNameTextField->setMinimumWidth(240);
    // Its only label is the remote's name before it, which names nothing to a screen reader.
    branchNameTextField->setAccessibleName(tr("Branch on ") + remoteName);
    auto* row = new QHBoxLayout(contentView());
    row->setContentsMargins(104, 20, 20, 12);
    row->addWidget(remoteNameTextField);
    row->addWidget(branchNameTextField, 1);
    submitButton->setText(tr("Add"));
    connect(branchNameTextField, &QLineEdit::textChanged, this, &AddCustomRefspecController::updateSubmitButton);
    // The initial name was set before the signal was connected, so it has to be checked once by
    // hand.
    updateSubmitButton();
}

bool AddCustomRefspecController::isInputValid() const
{
    auto* self = const_cast<AddCustomRefspecController*>(this);
    // Cleared first, so that a message about earlier text does not outlive it. An empty field is
    // invalid but shows no message.
    self->hideStatus();
    const QString typed = branchNameTextField->text();
    if (typed.isEmpty())
        return false;
    const QString destination = PushTargetMenu::customDestination(typed);
    // The name itself is checked before its clash with the remote's branches, and only the first
    // problem found is shown.
    auto problem = typedReferencePartProblem(typed, destination);
    if (!problem)
        problem = pushDestinationProblem(remoteName_, destination, remoteBranches_);
    if (problem) {
        self->setStatus(SheetStatus::error, *problem);
        return false;
    }
    return true;
}

void AddCustomRefspecController::updateSubmitButton()
{
    // Typing while git's check runs also comes through here; the flag keeps the button disabled
    // until the answer is in.
    submitButton->setEnabled(!longOperationInProgress && isInputValid());
}

void AddCustomRefspecController::submit()
{
    if (longOperationInProgress || !isInputValid())
        return;
    const QString typed = branchNameTextField->text();
    longOperationInProgress = true;
    submitButton->setEnabled(false);
    hideStatus();
    // The sheet may be gone when the answer arrives; the pointer is then null and the answer is
    // dropped.
    QPointer<AddCustomRefspecController> self(this);
    // Checked before the push sheet takes it: a push would fail on it after that sheet closed.
    CommandSupport::runInOrder<bool>(
        [destination = PushTargetMenu::customDestination(typed)] {
            return git::references::isValidFullName(destination);
        },
        [self, typed](bool valid) {
            if (!self)
                return;
            self->longOperationInProgress = false;
            // Has to follow the reset of the flag, or the button would stay disabled, and precede
            // the error below, because isInputValid hides the status.
            self->updateSubmitButton();
            if (!valid) {
                self->setStatus(SheetStatus::error, "'" + typed + "' is not a valid branch or reference name");
                return;
            }
            // The captured text is the one git checked, whatever the field holds by now.
            self->outRefspec = typed;
            self->result = KrelSheetResult::success();
            self->endSheet();
        });
}

} // namespace krel
