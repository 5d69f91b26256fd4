#pragma once

#include "Accounts/List/Account.h"
#include "GitValues/ResultError.h"
#include "Sheets/KrelSheetController.h"

class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;

namespace krel {
class FallbackView;

class AccountDetailsController;
class AccountManager;
class RemoteServiceNotificationManager;

// Lists the hosting accounts with the selected one's details, and logs accounts out.
class AccountsWindowController : public KrelSheetController {
    Q_OBJECT
public:
    AccountsWindowController(AccountManager& accounts, RemoteServiceNotificationManager& notifications,
                             QWidget* parent = nullptr);

    // Re-reads the list; `true` (a window's content refresh) keeps everything.
    void refresh(bool keepInput) override;
    // Asks, then logs the selected account out; its credentials go off the GUI thread.
    void removeAccount();
    enum class AddSheetOpening { byTheUser, byItself };
    // The add-account sheet over this one; cancelling the one that opened by itself over an empty
    // list closes this window too.
    void addService(AddSheetOpening opening = AddSheetOpening::byTheUser);
    // The account's login sheet over this one, renewing its token.
    void updateToken(const AccountPtr& account);
    // The same for the listed account that signs `account` in, selected first.
    void updateTokenOf(const TokenAccount& account);

    const QList<AccountPtr>& accounts() const { return accounts_; }
    QTableWidget* tableView() const { return tableView_; }
    AccountDetailsController* accountDetailsController() const { return details_; }
    FallbackView* fallbackView() const { return fallbackView_; }
    QToolButton* addButton() const { return addButton_; }
    QToolButton* removeButton() const { return removeButton_; }
    QPushButton* notificationsButton() const { return notificationsButton_; }

    // The row's title: the server for self-hosted kinds, else the service's name.
    static QString title(const Account& account);
    // Whether another of `listed` has the same kind and user name, and so would read the same.
    static bool hasTwin(const Account& account, const QList<AccountPtr>& listed);
    // The row's title among `listed`: the server for an account with a twin.
    static QString title(const Account& account, const QList<AccountPtr>& listed);

signals:
    // A log-out finished and the list was re-read (tests).
    void loggedOut();
    // The add-account or login sheet is up (tests).
    void sheetShown(krel::KrelSheetController* sheet);
    // An account's repository is to be cloned from that URL; whoever opened this window shows
    // the clone sheet over it.
    void cloneRequested(const QString& url);

private:
    void reloadTable();
    void selectionChanged();
    void select(int row);
    void selectAccount(const AccountPtr& account);

    AccountManager& accountManager_;
    RemoteServiceNotificationManager& notifications_;
    QList<AccountPtr> accounts_;
    QTableWidget* tableView_;
    QStackedWidget* detailsBox_;
    AccountDetailsController* details_;
    FallbackView* fallbackView_;
    QToolButton* addButton_;
    QToolButton* removeButton_;
    QPushButton* notificationsButton_;
};

} // namespace krel
