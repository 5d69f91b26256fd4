/*
 * Asks for an SSH key's passphrase in a sheet and stores it in the keychain once it has proved to
 * open the key. submit reads the field and locks the controls, a worker checks and stores, and the
 * continuation unlocks the controls and either ends the sheet or leaves it open for another try.
 */
#include "Credentials/SshPassphraseController.h"

#include "Git/Commands/Keys/Keys.h"
#include "Sheets/ErrorWindowController.h"
#include "platform/Keychain/KeychainManager.h"
#include "Jobs/OffInterface.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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
    // A second submit during a check would start another worker for the same key.
    if (isOperationInProgress())
        return;
    const QString passphrase = passwordSecureTextField->text();
    setStatus(SheetStatus::inProgress);
    setControlsEnabled(false, contentView());
    submitButton->setEnabled(false);
    const auto accepted = [](const auto& check) {
        // ok() comes first: a check that could not run has an error and no value to compare.
        return check.ok() && check.value() == git::keys::PassphraseCheck::success;
    };
    // ssh-keygen and the keychain both block: neither runs on the GUI thread.
    runOffInterface(
        this,
        [keyPath = sshKeyPath_, passphrase, accepted] {
            // Works on copies of the path and passphrase, so the worker touches neither the
            // widgets nor the sheet's members.
            auto check = git::keys::checkSshPassphrase(keyPath, passphrase);
            if (accepted(check))
                KeychainManager::setSshPassphrase(keyPath, passphrase);
            return check;
        },
        [this, accepted](const auto& check) {
            setControlsEnabled(true, contentView());
            submitButton->setEnabled(true);
            if (accepted(check)) {
                setStatus(SheetStatus::hidden);
                // Set before endSheet, because listeners to sheetEnded read the result to tell
                // success from cancel.
                result = KrelSheetResult::success();
                endSheet();
                return;
            }
            // The check ran but the passphrase was wrong; the other branch is a check that failed
            // itself, whose error gets its own window.
            if (check.ok()) {
                setStatus(SheetStatus::warning, tr("Incorrect passphrase"));
                // Disabled while checked, the field lost the focus to Cancel: typing again and
                // pressing Return would throw the sheet away instead of trying once more.
                passwordSecureTextField->selectAll();
                passwordSecureTextField->setFocus();
            } else {
                setStatus(SheetStatus::hidden);
                (new ErrorWindowController(check.error()))->showSheet(this);
            }
            // Reached after both kinds of failure; success has returned above.
            emit checkFailed();
        });
}

} // namespace krel
