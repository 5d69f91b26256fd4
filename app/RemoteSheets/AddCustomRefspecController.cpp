/*
 * Asks for the branch name of a custom push target, with the remote's name shown as a fixed prefix
 * before an editable field that starts with the local branch name.
 */
#include "RemoteSheets/AddCustomRefspecController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace krel {

AddCustomRefspecController::AddCustomRefspecController(QString remoteName, QString localBranchName, QWidget* parent)
    : KrelSheetController(parent)
{
    setWindowTitle(tr("Custom Push Target"));
    addApplicationIcon();
    remoteNameTextField = new QLabel(remoteName + "/", contentView());
    branchNameTextField = new QLineEdit(localBranchName, contentView());
    branchNameTextField->setMinimumWidth(240);
    auto* row = new QHBoxLayout(contentView());
    row->setContentsMargins(104, 20, 20, 12);
    row->addWidget(remoteNameTextField);
    row->addWidget(branchNameTextField, 1);
    submitButton->setText(tr("Add"));
}

void AddCustomRefspecController::submit()
{
    // Only the field's text is handed out, without the remote prefix, and it is stored before the
    // sheet ends.
    outRefspec = branchNameTextField->text();
    result = KrelSheetResult::success();
    endSheet();
}

} // namespace krel
