#pragma once

#include "Accounts/List/Account.h"
#include "Accounts/Repositories/RemoteRepositoryItems.h"
#include "Hosting/Rest/RestCancellation.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QRadioButton;

namespace krel {
class FallbackView;
class UrlImageLoader;

class AccountManager;
class RepositoryListModel;

// An account's own or starred repositories, fetched off the GUI thread, filtered by name or
// owner; the own ones are grouped under their owners. Embedded by the clone sheet (which takes
// the chosen repository) and the account details (whose rows have a Clone button).
class AccountRepositoriesController : public QWidget {
    Q_OBJECT
public:
    explicit AccountRepositoriesController(QWidget* parent = nullptr);
    ~AccountRepositoriesController() override;

    // At most this many pages are fetched per load.
    static constexpr int maxPages = 20;

    void setShowCloneButton(bool show);
    bool showCloneButton() const;
    // Loads the account's repositories; the last account set wins.
    void setAccount(const AccountPtr& account);
    // Loads them again, as switching the list or Retry does.
    void loadRepositories();
    // Stops the load and closes its request, as its Cancel button does.
    void cancelLoading();
    const AccountPtr& account() const { return account_; }
    const QList<GitServiceRepository>& allRepositories() const { return allRepositories_; }
    const QList<RemoteRepositoryItem>& items() const;
    void updateItems();

    // The https URL to clone from; it names the account's user when several accounts of its kind
    // could answer for the host.
    static QString cloneUrl(const GitServiceRepository& repository, const Account& account,
                            const QList<AccountPtr>& accounts);

    QPointer<QLineEdit> filterTextField;
    QPointer<QRadioButton> userRepositoriesRadioButton;
    QPointer<QRadioButton> starredRadioButton;
    QPointer<QListView> tableView;
    QPointer<FallbackView> fallbackView;
    // Says that the list stops short of all the account's repositories.
    QPointer<QLabel> limitNote;

signals:
    void repositorySelected(const krel::GitServiceRepository& repository);
    void repositoryDoubleClicked();
    // A row's Clone button, with the URL to clone from.
    void cloneRequested(const QString& url);
    // A load ended, with the list or the failure shown.
    void loaded();

private:
    void showLoadResult(bool success, const QString& errorText = {});
    void showFallback(const QString& title, const std::optional<QString>& detail = std::nullopt,
                      const std::optional<QString>& button = std::nullopt);
    void selectionChanged();
    void cloneRepository(const GitServiceRepository& repository);

    AccountPtr account_;
    QList<GitServiceRepository> allRepositories_;
    RepositoryListModel* model_;
    UrlImageLoader* avatars_;
    // The newest load; a newer one, Cancel or closing the view stops it.
    std::shared_ptr<RestCancellation> loading_;
    // The loaded list is up, rather than a load's progress or failure.
    bool listShown_ = false;
};

} // namespace krel
