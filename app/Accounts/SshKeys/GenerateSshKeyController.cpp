/*
 * Collects a key name, an e-mail address and an optional passphrase, and has a key pair generated
 * from them. Each edit runs updateSubmit(), which asks problem() what is still missing and sets
 * the status and the Generate button from the answer; submit() asks again before it starts. The
 * work runs through runOffInterface() on copies of the input, and its callback stores the result
 * and ends the sheet.
 */
#include "Accounts/SshKeys/GenerateSshKeyController.h"

#include "Git/Commands/Keys/Keys.h"
#include "platform/Log.h"
#include "Jobs/OffInterface.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace krel {

GenerateSshKeyController::GenerateSshKeyController(QWidget* parent, QString sshDirectory)
    : KrelSheetController(parent),
      sshDirectory_(sshDirectory.isEmpty() ? git::keys::defaultSshDirectory() : std::move(sshDirectory))
{
    setWindowTitle(tr("Generate SSH Key"));
    addApplicationIcon();
    submitButton->setText(tr("Generate"));
    auto* form = new QFormLayout(contentView());
    form->setContentsMargins(104, 20, 20, 12);
    keynameTextField = new QLineEdit(contentView());
    keynameTextField->setMinimumWidth(260);
    emailTextField = new QLineEdit(contentView());
    passphraseTextField = new QLineEdit(contentView());
    passphraseConfirmationTextField = new QLineEdit(contentView());
    for (QLineEdit* field : {passphraseTextField, passphraseConfirmationTextField})
        field->setEchoMode(QLineEdit::Password);
    passphraseTextField->setPlaceholderText(tr("Optional"));
    form->addRow(tr("Key name:"), keynameTextField);
    form->addRow(tr("E-mail:"), emailTextField);
    form->addRow(tr("Passphrase:"), passphraseTextField);
    form->addRow(tr("Confirm passphrase:"), passphraseConfirmationTextField);
    // Read once, when the sheet is built. A failed listing leaves existingSshKeys_ empty, so
    // problem() then has no names to compare with.
    if (const auto keys = git::keys::sshKeys(sshDirectory_); keys.ok())
        existingSshKeys_ = keys.value();
    connect(keynameTextField, &QLineEdit::textChanged, this, &GenerateSshKeyController::updateSubmit);
    for (QLineEdit* field : {emailTextField, passphraseTextField, passphraseConfirmationTextField})
        connect(field, &QLineEdit::textChanged, this, &GenerateSshKeyController::updateSubmit);
    updateSubmit();
}

// submit() joins the name to sshDirectory_, so a name such as "a/b" or ".." would lead out of that
// folder. An empty name passes here; problem() catches it first.
bool GenerateSshKeyController::isValidKeyName(const QString& name)
{
    return !name.contains(u'/') && name != QLatin1String(".") && name != QLatin1String("..");
}

void GenerateSshKeyController::updateSubmit()
{
    // An empty reason disables Generate without a warning, so a form that is merely unfinished
    // shows no complaint.
    const auto reason = problem();
    if (reason && !reason->isEmpty())
        setStatus(SheetStatus::warning, *reason);
    else
        setStatus(SheetStatus::hidden);
    submitButton->setEnabled(!longOperationInProgress && !reason);
}

bool GenerateSshKeyController::isInputValid() const
{
    return !problem();
}

std::optional<QString> GenerateSshKeyController::problem() const
{
    const QString name = keynameTextField->text();
    // Trimmed only for this test: the name is used with its spaces as typed.
    if (name.trimmed().isEmpty())
        return QString();
    if (!isValidKeyName(name))
        return "'" + name + "' is not a file name";
    for (const SshKey& key : existingSshKeys_)
        if (QFileInfo(key.filepath).fileName() == name)
            return "SSH key '" + name + "' already exists";
    if (emailTextField->text().trimmed().isEmpty())
        return QString();
    // "abc" against a still empty confirmation blocks silently; "abc" against "ab" gives the
    // message. Two empty fields are equal and mean no passphrase.
    if (passphraseTextField->text() != passphraseConfirmationTextField->text())
        return passphraseConfirmationTextField->text().isEmpty() ? QString() : tr("The passphrases do not match");
    return std::nullopt;
}

void GenerateSshKeyController::submit()
{
    if (longOperationInProgress || !isInputValid())
        return;
    // Copied here because widgets may be read only on the GUI thread.
    const QString email = emailTextField->text();
    const QString keyPath = sshDirectory_ + u'/' + keynameTextField->text();
    const QString passphrase = passphraseTextField->text();
    longOperationInProgress = true;
    setStatus(SheetStatus::inProgress);
    setControlsEnabled(false, contentView());
    submitButton->setEnabled(false);
    runOffInterface(
        this,
        [email, keyPath, passphrase] {
            return git::keys::generateSshKey(email, keyPath,
                                             passphrase.isEmpty() ? std::nullopt : std::optional<QString>(passphrase));
        },
        [this, keyPath](const auto& generated) {
            longOperationInProgress = false;
            if (!generated.ok()) {
                logError(generated.error().description());
                result = KrelSheetResult::failure(generated.error());
            } else {
                resultKeyPath_ = keyPath;
                result = KrelSheetResult::success();
            }
            // Success and failure both end the sheet, so result must be set before this.
            endSheet();
        });
}

} // namespace krel
