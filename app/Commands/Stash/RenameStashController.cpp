/*
 * Edits the message of one stash and renames it as a job. The field starts with the message as
 * menus show it, and each edit updates the submit button. Validation trims the text, explains a
 * blank one and turns down an unchanged one; submit trims in the same way, so what was checked is
 * what git gets.
 */
#include "Commands/Stash/RenameStashController.h"

#include "Commands/Stash/StashListWatch.h"
#include "Git/Commands/Stashes/Stashes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

RenameStashController::RenameStashController(GitModulePtr gitModule, std::shared_ptr<const StashRevision> stash,
                                             QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule)), stash_(std::move(stash)),
      editableName_(StashRevision::displayText(stash_->header().message))
{
    auto* column = makeColumn(false);
    submitButton->setText(QStringLiteral("Rename"));
    messageLabel = makeTitleLabel("Rename '" + stash_->reflogName() + "'");
    newStashNameTextField = new QLineEdit(contentView());
    column->addWidget(messageLabel);
    column->addWidget(fieldLabel(tr("New message:"), newStashNameTextField));
    column->addWidget(newStashNameTextField);
    column->addStretch(1);
    resizeWideForProblems(150);
    // Fills the field before textChanged is connected; refresh updates the button itself, so
    // nothing is missed.
    refresh(false);
    connect(newStashNameTextField, &QLineEdit::textChanged, this, [this] { updateSubmitButton(); });
}

// Besides answering, this sets the sheet's status line, hence the casts in a const method. The old
// status is hidden first, so an error about blanks goes away as soon as the text is mended.
bool RenameStashController::isInputValid() const
{
    const_cast<RenameStashController*>(this)->setStatus(SheetStatus::hidden);
    // git keeps no blanks around a stash message: blanks alone would leave it empty.
    const QString text = newStashNameTextField->text().trimmed();
    if (text.isEmpty() && !newStashNameTextField->text().isEmpty())
        const_cast<RenameStashController*>(this)->setStatus(SheetStatus::error,
                                                            QStringLiteral("A stash message cannot be only blanks"));
    // With the old message "fix", typing " fix " trims to the same text and is not valid, while
    // "fix 2" is. An empty field is not valid either, but shows no error.
    return !text.isEmpty() && text != editableName_;
}

// With `keepInput` the typed text survives and only the button is updated; without it the field
// goes back to the original message.
void RenameStashController::refresh(bool keepInput)
{
    if (!keepInput)
        newStashNameTextField->setText(editableName_);
    updateSubmitButton();
}

void RenameStashController::submit()
{
    if (longOperationInProgress || !isInputValid())
        return;
    // Name and trimmed message are copied into the job, which reads neither the field nor the
    // sheet while it runs.
    startJob("Rename stash '" + stash_->reflogName() + "'", 2,
             [module = gitModule_, name = stash_->reflogName(),
              message = newStashNameTextField->text().trimmed()](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) {
                 sheet.showStatus(QStringLiteral("Updating message..."));
                 // Taken before the rename, which may itself alter the list.
                 const auto unchanged = stashListUnchangedSince(module);
                 sheet.endOrRefuse(*monitor, git::stashes::rename(*module, name, message, monitor), unchanged);
             });
}

QWidget* RenameStashController::refusableField() const
{
    return newStashNameTextField;
}

} // namespace krel
