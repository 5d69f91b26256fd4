#pragma once

#include "Accounts/List/Account.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace krel {
class ImageCache;
class ReferenceTextField;
class UrlImageView;

class AccountManager;
class AccountRepositoriesController;
class RemoteServiceNotificationManager;

// The accounts window's details of one account: service, authentication, the profile as the
// service reports it with an online status, and the notification switch.
class AccountDetailsController : public QWidget {
    Q_OBJECT
public:
    AccountDetailsController(AccountManager& accounts, RemoteServiceNotificationManager& notifications,
                             QWidget* parent = nullptr);

    AccountPtr account;
    // Shows `account` and asks the service for its profile off the GUI thread; an answer for an
    // account no longer shown is dropped.
    void updateView();

    void enableNotificationsChanged();
    void activateAccountView();
    void activateRepositoriesView();

    QStackedWidget* tabView = nullptr;
    QPushButton* accountNavButton = nullptr;
    QPushButton* repositoriesNavButton = nullptr;
    UrlImageView* avatarImageView = nullptr;
    QLabel* headerUsernameLabel = nullptr;
    QLabel* headerLoginLabel = nullptr;
    ReferenceTextField* headerProfileUrlLabel = nullptr;
    QLabel* loginLabel = nullptr;
    QLabel* serviceNameLabel = nullptr;
    QLabel* serviceLogoImageView = nullptr;
    QLabel* authenticationType = nullptr;
    QPushButton* updateTokenButton = nullptr;
    QCheckBox* enableNotificationsCheckBox = nullptr;
    QLabel* statusImageView = nullptr;
    QLabel* statusLabel = nullptr;
    AccountRepositoriesController* accountRepositoriesController = nullptr;

signals:
    // The update button asks for a new token of the shown account.
    void updateTokenRequested(const krel::AccountPtr& account);
    // A repository row's Clone button, with the URL to clone from.
    void cloneRequested(const QString& url);
    // The profile answer for the shown account arrived (tests).
    void profileShown();

private:
    void setStatusImage(const QColor& color);
    void showFailure(const QString& error);
    void showOnline();
    void loadAvatar(const std::optional<QUrl>& url);
    void showProfile(const User& profile);

    AccountManager& accounts_;
    RemoteServiceNotificationManager& notifications_;
    // This pane's own: the avatars it has shown come back without a download.
    std::shared_ptr<ImageCache> avatarCache_;
    // The service gave the shown account's profile: its status follows the inbox polls.
    bool profileAnswered_ = false;
};

} // namespace krel
