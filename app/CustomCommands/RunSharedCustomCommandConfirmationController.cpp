/*
 * Builds the sheet that shows what a shared command would run and asks whether to run it. The
 * constructor turns the command into text once and keeps no reference to it, while the check box
 * writes its state to trustThisRepository. RunCustomCommand::execute reads that flag and the
 * sheet's result after the sheet has ended.
 */
#include "CustomCommands/RunSharedCustomCommandConfirmationController.h"

#include "CustomCommands/AlertSheetLayout.h"
#include "Sheets/Confirmation.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

namespace {

// A process with the path git and the parameters fetch --all gives "git fetch --all"; without
// parameters it gives just "git", with no space after it.
QString actionDescription(const CustomCommandAction& action)
{
    switch (action.kind) {
    case CustomCommandAction::Kind::sh:
        return action.script;
    case CustomCommandAction::Kind::process:
        return action.path + (action.parameters.isEmpty() ? QString() : u' ' + action.parameters);
    case CustomCommandAction::Kind::url:
        return action.urlText;
    // Has nothing to run, so it leaves the switch for the fixed text below.
    case CustomCommandAction::Kind::cancel:
        break;
    }
    return QStringLiteral("(closes the dialog)");
}

} // namespace

QString RunSharedCustomCommandConfirmationController::commandDescription(const CustomCommand& command)
{
    if (command.action)
        return actionDescription(*command.action);
    if (!command.ui)
        return {};
    // One block per button, with an empty line between blocks: a button OK with the script ls
    // gives "[OK]" and, on the next line, "ls". Each button must have an action, as it is
    // dereferenced.
    QStringList lines;
    for (const auto& button : command.ui->buttons)
        lines << "[" + button.title + "]\n" + actionDescription(*button.action);
    return lines.join(QStringLiteral("\n\n"));
}

RunSharedCustomCommandConfirmationController::RunSharedCustomCommandConfirmationController(QString repositoryName,
                                                                                         const CustomCommand& command,
                                                                                         QWidget* parent)
    : KrelSheetController(parent)
{
    resize(560, 360);
    AlertSheetLayout frame(this);
    messageLabel->setText("The custom command has come from the '" + repositoryName + "' repository");
    informativeLabel->setText(
        QStringLiteral("You should only run custom commands from trustworthy repositories. Do you really want to run it?"));
    // A plain text widget, so a script that contains tags is shown as written and not rendered.
    commandView_ = new QPlainTextEdit(contentView());
    commandView_->setReadOnly(true);
    commandView_->setAccessibleName(tr("Command"));
    commandView_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    commandView_->setPlainText(commandDescription(command));
    frame.body()->addWidget(commandView_, 1);
    checkBox_ = new QCheckBox("Trust custom commands in '" + repositoryName + "'", contentView());
    // The box and the flag both start off, so the flag is right even if the box is not touched.
    connect(checkBox_, &QCheckBox::toggled, this, [this](bool on) { trustThisRepository = on; });
    frame.body()->addWidget(checkBox_);
    submitButton->setText(tr("Run"));
    // Running what a repository brought trusts it.
    Confirmation::guard(*this);
}

} // namespace krel
