#pragma once

#include "Sheets/KrelSheetController.h"

#include <QPointer>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace krel {

// The sheet that asks the user what git or ssh asked: a user name, a password or passphrase
// (with the offer to remember it), or whether to trust a host key.
class AskPassController : public KrelSheetController {
    Q_OBJECT
public:
    enum class RequestMode { repositoryUsername, repositoryPassword, genericPassword, hostKeyConfirmation };

    // The askpass request's arguments, the helper's path first.
    explicit AskPassController(const QStringList& arguments, QWidget* parent = nullptr);

    RequestMode requestMode() const { return requestMode_; }
    const QString& requestDescription() const { return requestDescription_; }
    QString enteredValue() const;
    // Says which repository and remote ask, so that a prompt tells whose it is; empty for unknown.
    void nameAsker(const QString& repository, const QString& remote);
    bool rememberInKeychain() const;
    // The answer belongs to the run that asks, which a way out names already.
    bool holdsTypedInput() const override { return false; }

    QPointer<QLabel> askerLabel;
    QPointer<QLabel> inputLabel;
    QPointer<QLineEdit> inputTextField;
    QPointer<QLineEdit> inputSecureTextField;
    QPointer<QCheckBox> rememberInKeychainCheckBox;

private:
    RequestMode requestMode_ = RequestMode::genericPassword;
    QString requestDescription_;
};

} // namespace krel
