/*
 * Drives the polling and everything the user sees of it. refresh() picks the accounts and sends a
 * pass to the worker; the result is posted back to the GUI thread, where complete() stores it,
 * announces new items and starts the pass asked for meanwhile. The per-account items travel out
 * with each pass and come back with its result, so the worker touches no member. The tray icon
 * follows the active state, and clicks on it or on a desktop notification lead to the popup list
 * or to an item's page.
 */
#include "Accounts/Notifications/RemoteServiceNotificationManager.h"

#include "Accounts/List/AccountManager.h"
#include "Accounts/Notifications/NotificationListView.h"
#include "Hosting/WebLinks.h"
#include "Appearance/Theme.h"
#include "Widgets/Images/ImageCache.h"
#include "Sheets/Tabs/OpenTabs.h"
#include "Sheets/Tabs/SheetHost.h"
#include "platform/Log.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolBar>

#include <algorithm>

namespace krel {

namespace {

// The toolbar of the active main window, a direct child as a QMainWindow keeps its toolbars.
const QToolBar* activeToolbar()
{
    SheetHost* tab = OpenTabs::active();
    const auto* window = tab ? qobject_cast<const QMainWindow*>(tab->sheetParent()->window()) : nullptr;
    return window ? window->findChild<QToolBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

RemoteServiceNotificationManager& RemoteServiceNotificationManager::shared()
{
    // Created on first use and not deleted, so its destructor does not run during static teardown,
    // when the application object may be gone.
    static auto* manager = new RemoteServiceNotificationManager(AccountManager::shared());
    return *manager;
}

RemoteServiceNotificationManager::RemoteServiceNotificationManager(AccountManager& accounts, QObject* parent)
    : QObject(parent), accounts_(accounts),
      avatarCache_(std::make_shared<ImageCache>())
{
    // The constant is in seconds and QTimer takes milliseconds: 1800 becomes 1,800,000, half an
    // hour.
    repeatingTimer_.setInterval(defaultUpdateInterval * 1000);
    connect(&repeatingTimer_, &QTimer::timeout, this, &RemoteServiceNotificationManager::refresh);
    connect(&desktop_, &DesktopNotifications::activated, this, &RemoteServiceNotificationManager::handleActivation);
}

RemoteServiceNotificationManager::~RemoteServiceNotificationManager()
{
    processingQueue_.waitForDone();
    // The popup has no parent to delete it and holds a reference to this manager, so it must go
    // first. If it was closed and destroyed earlier, the QPointer is null and nothing happens.
    delete popover_;
}

NotificationListView* RemoteServiceNotificationManager::notificationPopover() const
{
    return popover_;
}

bool RemoteServiceNotificationManager::isListedInWindows() const
{
    return isActive_ && !QSystemTrayIcon::isSystemTrayAvailable();
}

void RemoteServiceNotificationManager::start()
{
    repeatingTimer_.start();
    refresh();
}

void RemoteServiceNotificationManager::refresh()
{
    QList<AccountPtr> selected;
    for (const AccountPtr& account : accounts_.accounts())
        if (account->enableNotifications() && account->notificationService())
            selected.append(account);
    // The timer is left running, so an account switched on later is picked up at the next tick.
    if (selected.isEmpty()) {
        setActive(false);
        return;
    }
    setActive(true);
    // Requests that arrive while a pass runs become one more pass after it.
    if (passRunning_) {
        passPending_ = true;
        return;
    }
    passRunning_ = true;
    polledAccountCount_ = int(selected.size());
    setUpdating(true);
    logInfo(QStringLiteral("Refresh Notifications…"));
    QPointer<RemoteServiceNotificationManager> self(this);
    // The earlier items are captured by value, so the GUI thread may go on changing byAccount_, as
    // markAsRead() does, while the pass reads its own copy.
    processingQueue_.start([self, selected, before = byAccount_] {
        const NotificationPass pass = NotificationPass::run(selected, before);
        // Posted to the application object and not to the manager, which may be destroyed while
        // the worker is busy. The pointer is tested on the GUI thread, where the manager lives and
        // dies, so it cannot vanish between test and call.
        QMetaObject::invokeMethod(qApp, [self, pass] {
            if (self)
                self->complete(pass);
        });
    });
}

void RemoteServiceNotificationManager::complete(const NotificationPass& pass)
{
    // Cleared before anything else, because refresh() further down would otherwise only note
    // another pending pass.
    passRunning_ = false;
    notifications_ = pass.notifications;
    byAccount_ = pass.byAccount;
    errors_ = pass.errors;
    failures_ = pass.failures;
    if (pass.newCount > 0) {
        accounts_.save();
        showStatusItem();
        showUserNotificationBadge(pass);
        logInfo("Received " + QString::number(pass.newCount) + " new notifications");
    }
    // The finished list is published before the next pass starts. If that pass does start, the
    // updating state stays on, so the busy indicator does not flicker between the two. If no
    // account is left to poll, passRunning_ stays false and the normal ending below runs.
    if (passPending_) {
        passPending_ = false;
        emit notificationsChanged();
        refresh();
        if (passRunning_)
            return;
    }
    setUpdating(false);
    emit notificationsChanged();
}

std::optional<QString> RemoteServiceNotificationManager::failure(const Account& account) const
{
    const auto found = failures_.constFind(NotificationPass::key(account));
    return found == failures_.constEnd() ? std::nullopt : std::optional(*found);
}

// Changes the local copies only: no request goes to the server and no signal is sent. An account's
// next successful pass replaces its items with what its server says.
void RemoteServiceNotificationManager::markAsRead(const QString& id)
{
    const auto markIn = [&id](QList<RemoteServiceNotification>& list) {
        for (RemoteServiceNotification& notification : list)
            if (notification.id == id)
                notification.unread = false;
    };
    markIn(notifications_);
    // Kept for an account whose next pass fails.
    for (auto& items : byAccount_)
        markIn(items);
}

void RemoteServiceNotificationManager::setActive(bool active)
{
    if (active == isActive_)
        return;
    // State and icon change before the signal, so a listener that asks back sees the finished
    // change.
    isActive_ = active;
    if (active)
        showStatusItem();
    else
        deactivate();
    emit isActiveChanged();
}

void RemoteServiceNotificationManager::setUpdating(bool updating)
{
    if (updating == isUpdating_)
        return;
    isUpdating_ = updating;
    emit isUpdatingChanged();
}

void RemoteServiceNotificationManager::showUserNotificationBadge(const NotificationPass& pass)
{
    QString title, body;
    QVariantMap userInfo;
    // A single item is named and carries its id and address, which handleActivation() uses to open
    // the page. Several items carry no data, so a click on that notification opens the list.
    if (pass.newCount == 1 && pass.lastNew) {
        title = pass.lastNew->repositoryFullName + QStringLiteral(" #") + pass.lastNew->targetId;
        body = pass.lastNew->title;
        userInfo = {{QStringLiteral("id"), pass.lastNew->id},
                    {QStringLiteral("itemUrl"), pass.lastNew->targetUrl.toString(QUrl::FullyEncoded)}};
    } else {
        title = QStringLiteral("New Notifications");
        body = "You've got " + QString::number(pass.newCount) + " new notifications";
    }
    desktop_.notify(title, body, userInfo, [](std::optional<QString> error) {
        if (error)
            logError("Failed to schedule notification: " + *error);
    });
}

void RemoteServiceNotificationManager::showStatusItem()
{
    // Runs on activation and again when new items arrive, so a tray that came up late still gets
    // its icon; with an icon in place it does nothing.
    if (statusItem_ || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    statusItem_ = new QSystemTrayIcon(Theme::image(Theme::shared().resourceStatusIcon), this);
    statusItem_->setToolTip(QStringLiteral("Krel"));
    connect(statusItem_, &QSystemTrayIcon::activated, this, [this] { showNotificationsPopover(); });
    statusItem_->show();
}

void RemoteServiceNotificationManager::deactivate()
{
    closeNotificationsPopover();
    delete statusItem_;
    statusItem_ = nullptr;
}

void RemoteServiceNotificationManager::closeNotificationsPopover()
{
    if (popover_)
        popover_->close();
}

void RemoteServiceNotificationManager::showNotificationsPopover()
{
    closeNotificationsPopover();
    auto* popover = new NotificationListView(*this);
    QPoint position;
    // Some platforms report no geometry for the icon; then the toolbar or the screen decides, as
    // without a tray.
    if (statusItem_ && statusItem_->geometry().isValid()) {
        position = statusItem_->geometry().bottomLeft();
    } else if (const QToolBar* toolbar = activeToolbar()) {
        // Without a tray the list hangs below the right end of the active window's toolbar.
        position = toolbar->mapToGlobal(QPoint(toolbar->width() - popover->width(), toolbar->height()));
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        position = screen->availableGeometry().topRight() - QPoint(popover->width(), 0);
    }
    // A tray icon in the screen's corner, or a window pushed past the screen's edge, would leave
    // most of the list off the screen.
    const QScreen* screen = QGuiApplication::screenAt(position);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // QRect::right() is the last pixel inside, hence the + 1: on an area from 0 to 1919 a list
        // 360 wide may start at 1560 at most, so 1900 becomes 1560. The inner max keeps the upper
        // bound from falling below the lower one, which std::clamp forbids, and pins a list wider
        // than the area to its left edge.
        position.setX(std::clamp(position.x(), area.left(), std::max(area.left(), area.right() + 1 - popover->width())));
        position.setY(std::clamp(position.y(), area.top(), std::max(area.top(), area.bottom() + 1 - popover->height())));
    }
    popover->move(position);
    popover->show();
    popover_ = popover;
}

void RemoteServiceNotificationManager::handleActivation(const QVariantMap& userInfo)
{
    // Notifications sent by this class carry no "type", so they pass this block by. One with a
    // type ends here, whether or not a window matches.
    if (const QVariant type = userInfo.value(QStringLiteral("type")); type.typeId() == QMetaType::QString) {
        const QVariant title = userInfo.value(QStringLiteral("window-title"));
        if (type.toString() != QLatin1String("ai-review") || title.typeId() != QMetaType::QString)
            return;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->inherits("krel::AiCodeReviewController") && window->windowTitle() == title.toString()) {
                window->raise();
                window->activateWindow();
            }
        }
        return;
    }
    const QUrl url(userInfo.value(QStringLiteral("itemUrl")).toString());
    if (!url.isEmpty() && url.isValid()) {
        WebLinks::open(url);
        const QString id = userInfo.value(QStringLiteral("id")).toString();
        // Queued, so the mark is made after this handler has returned; the id is copied because
        // userInfo may be gone by then.
        if (!id.isEmpty())
            QMetaObject::invokeMethod(this, [this, id] { markAsRead(id); }, Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(this, [this] { showNotificationsPopover(); }, Qt::QueuedConnection);
}

} // namespace krel
