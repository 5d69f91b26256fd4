#pragma once

#include "Sheets/KrelSheetController.h"

#include <QPointer>

class QLineEdit;

namespace krel {

// Asks for the passphrase of one SSH key, checks it against the key file off the GUI thread and
// stores it once the key accepts it. A wrong passphrase keeps the sheet open.
class SshPassphraseController : public KrelSheetController {
    Q_OBJECT
public:
    SshPassphraseController(QString sshKeyName, QString sshKeyPath, QWidget* parent = nullptr);

    const QString& sshKeyName() const { return sshKeyName_; }
    const QString& sshKeyPath() const { return sshKeyPath_; }
    QPointer<QLineEdit> passwordSecureTextField;

    void submit() override;

signals:
    // The check ended without accepting the passphrase: wrong, or the check could not run.
    void checkFailed();

private:
    QString sshKeyName_;
    QString sshKeyPath_;
};

} // namespace krel
