#pragma once

#include "Accounts/List/Account.h"
#include "Sheets/KrelSheetController.h"

#include <QPointer>
#include <QString>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace krel {

class AccountRepositoriesController;
class NewFolderCheck;
class RemoteUrlField;

// Where the clone sheet starts: a repository address, the folder to clone into, and the account
// the address came from.
struct CloneSheetInput {
    std::optional<QString> url;
    std::optional<QString> folder;
    AccountPtr account;
    // The folder to clone into, when it is not the URL's name in `folder`.
    std::optional<QString> destination;
};

// Clones a repository URL into a new folder as a job of the window, then opens the clone.
class CloneController : public KrelSheetController {
    Q_OBJECT
public:
    CloneController(const CloneSheetInput& input, QWidget* parent = nullptr);

    QPointer<RemoteUrlField> urlField;
    QPointer<QLineEdit> repositoryPathTextField;
    QPointer<QComboBox> parentDirectoryPopUp;
    QPointer<QPushButton> selectParentDirectoryButton;
    QPointer<QComboBox> accountsPopUpButton;
    QPointer<AccountRepositoriesController> accountRepositoriesController;
    const AccountPtr& selectedAccount() const { return selectedAccount_; }

    const QString& cloneDirectory() const { return cloneDirectory_; }
    void setCloneDirectory(const QString& folder);
    bool isInputValid() const override;
    void submit() override;
    void refresh(bool keepInput) override;

    // The list with `path` in front, without repeats, at most six entries.
    static QStringList recentCloneDirectories(QStringList list, const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A "git clone <URL>" text is taken as the URL; other texts that name no repository are
    // ignored.
    void setRepositoryUrl(QString text);
    void updateRepositoryPath();
    void urlEdited();
    void updateSubmitButton();
    void fillParentDirectories();
    // "-", the accounts of the list and "Add Account…"; the selected account stays chosen.
    void updateAccountsMenu();
    void accountChosen(int index);
    void addAccount();
    // The chosen account's repositories show below the URL; none hides them.
    void updateAccountRepositories();
    // The URL names the account's user only while several accounts of its kind could answer.
    void applySelectedAccountToUrl();
    void repositorySelected(const GitServiceRepository& repository);
    int accountsOfKind(RemoteType kind) const;
    QString cloneDirectory_;
    QPointer<NewFolderCheck> folderCheck_;
    std::optional<QString> defaultUrl_;
    std::optional<QString> defaultDestination_;
    bool filled_ = false;
    AccountPtr selectedAccount_;
};

} // namespace krel
