#pragma once

#include "Accounts/Notifications/NotificationPass.h"
#include "Jobs/WorkerTasks.h"
#include "platform/DesktopNotifications.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class QSystemTrayIcon;

namespace krel {
class ImageCache;

class AccountManager;
class NotificationListView;

// Polls the notification inboxes of the accounts that have them switched on, keeps the merged
// list, announces new unread items as desktop notifications and shows a tray icon (or, without
// a tray, opens its list below the active window's toolbar) while any account is polled.
// Lives on the GUI thread; the network part of a pass runs on a worker. One pass runs at a
// time: asking again meanwhile runs one more pass after it.
class RemoteServiceNotificationManager : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultUpdateInterval = 1800; // seconds

    static RemoteServiceNotificationManager& shared();
    explicit RemoteServiceNotificationManager(AccountManager& accounts, QObject* parent = nullptr);
    ~RemoteServiceNotificationManager() override;

    // Starts the timer and polls once.
    void start();
    void refresh();
    void markAsRead(const QString& id);

    const QList<RemoteServiceNotification>& notifications() const { return notifications_; }
    // Why the last pass could not refresh some accounts; empty when all answered.
    const QStringList& errors() const { return errors_; }
    // Why the last pass could not read the account's inbox; nothing when it could.
    std::optional<QString> failure(const Account& account) const;
    bool isUpdating() const { return isUpdating_; }
    // How many accounts the last pass asked.
    int polledAccountCount() const { return polledAccountCount_; }
    bool isActive() const { return isActive_; }
    // Whether the windows offer the list (a menu item, the accounts window): while an account is
    // polled on a desktop without a tray, where no icon opens it.
    bool isListedInWindows() const;
    QSystemTrayIcon* statusItem() const { return statusItem_; }
    NotificationListView* notificationPopover() const;

    void showNotificationsPopover();
    void closeNotificationsPopover();
    // What a click on one of our desktop notifications (or an AI review's) does.
    void handleActivation(const QVariantMap& userInfo);

    DesktopNotifications& desktopNotifications() { return desktop_; }
    // The repositories' avatars, kept across openings of the list so that none is fetched twice.
    const std::shared_ptr<ImageCache>& avatarCache() const { return avatarCache_; }

signals:
    void isUpdatingChanged();
    void isActiveChanged();
    void notificationsChanged();

private:
    void setActive(bool active);
    void setUpdating(bool updating);
    void complete(const NotificationPass& pass);
    void showUserNotificationBadge(const NotificationPass& pass);
    void showStatusItem();
    void deactivate();

    AccountManager& accounts_;
    DesktopNotifications desktop_;
    QTimer repeatingTimer_;
    WorkerTasks processingQueue_{/*inOrder*/ true};
    QSystemTrayIcon* statusItem_ = nullptr;
    QPointer<NotificationListView> popover_;
    QList<RemoteServiceNotification> notifications_;
    NotificationPass::ByAccount byAccount_;
    QStringList errors_;
    QHash<QString, QString> failures_;
    std::shared_ptr<ImageCache> avatarCache_;
    int polledAccountCount_ = 0;
    bool isActive_ = false;
    bool isUpdating_ = false;
    bool passRunning_ = false;
    bool passPending_ = false;
};

} // namespace krel
