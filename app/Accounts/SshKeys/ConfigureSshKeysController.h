#pragma once

#include "Accounts/SshKeys/SshKeyDetails.h"
#include "Sheets/KrelSheetController.h"

#include <QPointer>

#include <optional>

class QFileDialog;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QTableWidget;

namespace krel {
class ReferenceTextField;
class FallbackView;

class UserDefaults;

// Chooses the SSH keys every git child uses ("sshKeys", private key paths): the public keys of
// ~/.ssh and the keys already chosen, with the selected one's location, fingerprint and public
// key. Ticking a key checks it off the GUI thread and asks for its passphrase when it has one.
class ConfigureSshKeysController : public KrelSheetController {
    Q_OBJECT
public:
    // `sshDirectory`: the folder listed; the user's ".ssh" folder by default.
    explicit ConfigureSshKeysController(UserDefaults& userDefaults, QWidget* parent = nullptr,
                                        QString sshDirectory = QString());

    void refresh(bool keepInput) override;
    void submit() override;
    void openExistingSshKey();
    void generateNewSshKey();
    void copySelectedPublicKey();
    // The user ticked or unticked a row.
    void setRowChecked(int row, bool checked);

    const QList<SshKeyDetails>& sshKeys() const { return sshKeys_; }
    QTableWidget* tableView() const { return tableView_; }
    QLabel* sshConfigurationLabel() const { return sshConfigurationLabel_; }
    QLabel* sshConfigurationIcon() const { return sshConfigurationIcon_; }
    QLabel* locationLabel() const { return locationLabel_; }
    QLabel* sha256Label() const { return sha256Label_; }
    QPlainTextEdit* publicKeyTextView() const { return publicKeyTextView_; }
    QFileDialog* openPanel() const;

protected:
    void showEvent(QShowEvent* event) override;

signals:
    // A ticked key's check ended, however it ended (tests).
    void keyCheckFinished();

private:
    // A stored path that is not in the folder's listing; errors are collected for sheets.
    std::optional<SshKey> sshKey(const QString& privateKeyPath, QStringList& errors) const;
    void reloadTable();
    void updateSshConfigurationLabel();
    void selectionChanged();
    void selectPath(const QString& keyFilePath);
    QStringList storedPaths() const;
    void showErrors(const QStringList& errors);

    UserDefaults& userDefaults_;
    QString sshDirectory_;
    QList<SshKeyDetails> sshKeys_;
    QTableWidget* tableView_;
    QLabel* sshConfigurationIcon_;
    QLabel* sshConfigurationLabel_;
    QStackedWidget* detailsBox_;
    FallbackView* detailsFallbackView_;
    QLabel* locationLabel_;
    QLabel* sha256Label_;
    ReferenceTextField* copyReferenceLabel_;
    QPlainTextEdit* publicKeyTextView_;
    QPointer<QFileDialog> openPanel_;
    QStringList pendingErrors_; // found before the sheet was shown
};

} // namespace krel
