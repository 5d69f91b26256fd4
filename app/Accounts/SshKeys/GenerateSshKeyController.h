#pragma once

#include "Git/Commands/Keys/SshKey.h"
#include "Sheets/KrelSheetController.h"

#include <optional>

class QLineEdit;

namespace krel {

// Makes a new Ed25519 key pair in ~/.ssh, named by the user, with the e-mail address as its
// comment and, when one is typed twice alike, a passphrase. ssh-keygen runs off the GUI thread.
class GenerateSshKeyController : public KrelSheetController {
    Q_OBJECT
public:
    // `sshDirectory`: where the key goes; the user's ".ssh" folder by default.
    explicit GenerateSshKeyController(QWidget* parent = nullptr, QString sshDirectory = QString());

    bool isInputValid() const override;
    void submit() override;

    // The private key written; set only on success.
    const std::optional<QString>& resultKeyPath() const { return resultKeyPath_; }

    QLineEdit* keynameTextField = nullptr;
    QLineEdit* emailTextField = nullptr;
    // Optional: a key left without one lies on disk unprotected.
    QLineEdit* passphraseTextField = nullptr;
    QLineEdit* passphraseConfirmationTextField = nullptr;

    // A file name of its own: no folder part, not "." or "..".
    static bool isValidKeyName(const QString& name);

private:
    void updateSubmit();
    // Why nothing can be generated yet: a message, or an empty text for a blank field.
    std::optional<QString> problem() const;

    QString sshDirectory_;
    QList<SshKey> existingSshKeys_;
    std::optional<QString> resultKeyPath_;
};

} // namespace krel
