#include "Credentials/SshPassphraseController.h"

#include "Git/Commands/Keys/ValidateSshKeyShellCommand.h"
#include "Sheets/ErrorWindowController.h"
#include "platform/Keychain/KeychainManager.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThreadPool>

namespace krel {

SshPassphraseController::SshPassphraseController(QString sshKeyName, QString sshKeyPath, QWidget* parent)
    : KrelSheetController(parent), sshKeyName_(std::move(sshKeyName)), sshKeyPath_(std::move(sshKeyPath))
{
    addApplicationIcon();
    auto* grid = new QGridLayout(contentView());
    grid->setContentsMargins(104, 20, 20, 12);
    messageLabel = new QLabel(tr("SSH Key Passphrase"), contentView());
    QFont bold = messageLabel->font();
    bold.setBold(true);
    messageLabel->setFont(bold);
    informativeLabel = new QLabel(QStringLiteral("Enter passphrase for SSH key '") + sshKeyName_ + u'\'', contentView());
    passwordSecureTextField = new QLineEdit(contentView());
    passwordSecureTextField->setEchoMode(QLineEdit::Password);
    passwordSecureTextField->setAccessibleName(tr("Passphrase"));
    passwordSecureTextField->setMinimumWidth(280);
    grid->addWidget(messageLabel, 0, 0);
    grid->addWidget(informativeLabel, 1, 0);
    grid->addWidget(passwordSecureTextField, 2, 0);
}

void SshPassphraseController::submit()
{
    if (isOperationInProgress())
        return;
    const QString passphrase = passwordSecureTextField->text();
    setStatus(SheetStatus::inProgress);
    setControlsEnabled(false, contentView());
    submitButton->setEnabled(false);
    QPointer<SshPassphraseController> self(this);
    const QString keyPath = sshKeyPath_;
    // ssh-keygen and the keychain both block: neither runs on the GUI thread.
    QThreadPool::globalInstance()->start([self, keyPath, passphrase] {
        const auto check = ValidateSshKeyShellCommand::execute(keyPath, passphrase);
        const bool accepted = check.ok() && check.value() == ValidateSshKeyShellCommand::Result::success;
        if (accepted)
            KeychainManager::setSshPassphrase(keyPath, passphrase);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, check, accepted] {
            if (!self)
                return;
            self->setControlsEnabled(true, self->contentView());
            self->submitButton->setEnabled(true);
            if (accepted) {
                self->setStatus(SheetStatus::hidden);
                self->result = KrelSheetResult::success();
                self->endSheet();
                return;
            }
            if (check.ok()) {
                self->setStatus(SheetStatus::warning, tr("Incorrect passphrase"));
            } else {
                self->setStatus(SheetStatus::hidden);
                (new ErrorWindowController(check.error()))->showSheet(self);
            }
            emit self->checkFailed();
        });
    });
}

} // namespace krel
