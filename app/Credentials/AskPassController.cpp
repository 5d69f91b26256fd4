/*
 * Builds a prompt from the arguments of an askpass request and gives back the user's answer. The
 * constructor takes the first argument it recognizes as the question, which sets the mode, and the
 * mode decides which of the two input fields shows, if either. `enteredValue` follows the same
 * mode, so it reads the field that was shown. The input widgets are created in every mode and the
 * unneeded ones hidden, so the public pointers are set whatever was asked.
 */
#include "Credentials/AskPassController.h"

#include "Sheets/Confirmation.h"
#include "Credentials/AskPassRequest.h"
#include "platform/Log.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace krel {

namespace {

// Apart from the host key question, a prompt is told by its opening words; the match is
// case-sensitive and allows no leading space. No value means that the argument is not a known
// question, such as the helper's path, and lets the constructor try the next.
std::optional<AskPassController::RequestMode> modeOf(const QString& argument)
{
    using Mode = AskPassController::RequestMode;
    if (AskPassRequest::isHostKeyQuestion(argument))
        return Mode::hostKeyConfirmation;
    if (argument.startsWith(QLatin1String("Username for")))
        return Mode::repositoryUsername;
    if (argument.startsWith(QLatin1String("Password for")))
        return Mode::repositoryPassword;
    // ssh names the key ("Enter passphrase for key '…': "); ssh-keygen, signing for git, may not.
    if (argument.startsWith(QLatin1String("Enter passphrase")))
        return Mode::genericPassword;
    return std::nullopt;
}

} // namespace

AskPassController::AskPassController(const QStringList& arguments, QWidget* parent) : KrelSheetController(parent)
{
    logDebug("AskPassRequest:\n" + arguments.join(u'\n'));
    // Stays when no argument is recognized; the mode is then `genericPassword`, its initial value,
    // so an unknown prompt is answered in the masked field.
    requestDescription_ = tr("The remote host requires a password:");
    for (const QString& argument : arguments) {
        if (const auto mode = modeOf(argument)) {
            requestMode_ = *mode;
            requestDescription_ = *mode == RequestMode::hostKeyConfirmation ? argument.trimmed() : argument;
            break;
        }
    }

    createStatusRow();
    auto* grid = new QGridLayout(contentView());
    grid->setContentsMargins(20, 20, 20, 12);
    messageLabel = new QLabel(contentView());
    QFont bold = messageLabel->font();
    bold.setBold(true);
    messageLabel->setFont(bold);
    informativeLabel = new QLabel(requestDescription_, contentView());
    informativeLabel->setWordWrap(true);
    // Lets the user copy the text, for instance the fingerprint in ssh's host key question.
    informativeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    inputLabel = new QLabel(contentView());
    inputTextField = new QLineEdit(contentView());
    inputSecureTextField = new QLineEdit(contentView());
    inputSecureTextField->setEchoMode(QLineEdit::Password);
    rememberInKeychainCheckBox = new QCheckBox(tr("Remember password in keychain"), contentView());
    askerLabel = new QLabel(contentView());
    askerLabel->setWordWrap(true);
    askerLabel->hide();
    grid->addWidget(messageLabel, 0, 0, 1, 2);
    grid->addWidget(askerLabel, 1, 0, 1, 2);
    grid->addWidget(informativeLabel, 2, 0, 1, 2);
    grid->addWidget(inputLabel, 3, 0);
    // One of the two fields shows, beside the label that names it.
    grid->addWidget(inputTextField, 3, 1);
    grid->addWidget(inputSecureTextField, 3, 1);
    grid->addWidget(rememberInKeychainCheckBox, 4, 1);
    inputTextField->setMinimumWidth(280);

    switch (requestMode_) {
    case RequestMode::repositoryUsername: {
        // As the password's question: the heading says where, the field's label what.
        const QString host = AskPassRequest::parse(arguments).url.host();
        setWindowTitle(tr("Sign In"));
        messageLabel->setText(host.isEmpty() ? tr("Sign In") : tr("Sign in to %1").arg(host));
        inputLabel->setText(tr("User Name"));
        inputLabel->setBuddy(inputTextField); // names the field to a screen reader
        inputSecureTextField->hide();
        // A user name is never stored.
        rememberInKeychainCheckBox->hide();
        // Typing answers at once: the buttons come first in the focus chain.
        inputTextField->setFocus();
        break;
    }
    case RequestMode::repositoryPassword:
    case RequestMode::genericPassword: {
        // The parsed request, not the mode, tells a passphrase from a password, so both modes
        // share this layout. A `genericPassword` request of another kind than `sshPassphrase` is
        // worded as a password.
        const AskPassRequest request = AskPassRequest::parse(arguments);
        const bool passphrase = request.kind == AskPassRequest::Kind::sshPassphrase;
        // Said once, in the field's label; the heading says what it opens.
        const QString host = request.url.host();
        setWindowTitle(passphrase ? tr("SSH Key") : tr("Sign In"));
        // A passphrase is tested first, as its heading needs no host; a password without a host
        // gets the plain heading instead of an empty name.
        messageLabel->setText(passphrase       ? tr("Unlock the SSH key")
                              : host.isEmpty() ? tr("Password")
                                               : tr("Sign in to %1").arg(host));
        inputLabel->setText(passphrase ? tr("Passphrase") : tr("Password"));
        inputLabel->setBuddy(inputSecureTextField);
        inputTextField->hide();
        // Only a passphrase of a named key, or a password with a user name, has a place in the keyring.
        rememberInKeychainCheckBox->setVisible(passphrase || request.kind == AskPassRequest::Kind::internetPassword);
        if (passphrase)
            rememberInKeychainCheckBox->setText(tr("Remember passphrase in keychain"));
        inputSecureTextField->setFocus();
        break;
    }
    // The two buttons are the whole answer here, so no input is shown.
    case RequestMode::hostKeyConfirmation:
        messageLabel->setText(tr("Unknown Host Key"));
        inputLabel->hide();
        inputTextField->hide();
        inputSecureTextField->hide();
        rememberInKeychainCheckBox->hide();
        submitButton->setText(tr("Yes"));
        cancelButton->setText(tr("No"));
        Confirmation::guard(*this);
        break;
    }
}

void AskPassController::nameAsker(const QString& repository, const QString& remote)
{
    // Both names, either one alone, or none, which leaves the text empty and hides the label again
    // if an earlier call had shown it.
    QString text;
    if (!repository.isEmpty() && !remote.isEmpty())
        text = tr("Repository \u201c%1\u201d, remote \u201c%2\u201d").arg(repository, remote);
    else if (!repository.isEmpty())
        text = tr("Repository \u201c%1\u201d").arg(repository);
    else if (!remote.isEmpty())
        text = tr("Remote \u201c%1\u201d").arg(remote);
    askerLabel->setText(text);
    askerLabel->setVisible(!text.isEmpty());
}

QString AskPassController::enteredValue() const
{
    switch (requestMode_) {
    case RequestMode::repositoryUsername:
        return inputTextField->text();
    case RequestMode::hostKeyConfirmation:
        // ssh takes the full word as consent. It is returned whatever the user chose, so a caller
        // must ask for it only once the sheet was accepted.
        return QStringLiteral("yes");
    case RequestMode::repositoryPassword:
    case RequestMode::genericPassword:
        break;
    }
    return inputSecureTextField->text();
}

bool AskPassController::rememberInKeychain() const
{
    // The box starts unchecked, so the modes that hide it give false unless code ticks it.
    return rememberInKeychainCheckBox->isChecked();
}

} // namespace krel
