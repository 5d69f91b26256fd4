/*
 * Sends notifications over D-Bus without blocking and reports clicks on them. A successful reply
 * to Notify brings an id, under which the caller's user info is stored; a later ActionInvoked with
 * that id hands the info out through `activated`, and NotificationClosed removes it. Signals with
 * an unknown id have no effect, which keeps out clicks on other applications' notifications.
 * Replies and signals need a running event loop.
 */
#include "platform/DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace krel {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

} // namespace

DesktopNotifications::DesktopNotifications(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // These signatures are matched as text at run time and must fit both the slots and the
    // argument types of the D-Bus signals.
    bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                SLOT(actionInvoked(uint, QString)));
    bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                SLOT(notificationClosed(uint, uint)));
}

void DesktopNotifications::notify(const QString& title, const QString& body, const QVariantMap& userInfo,
                                  std::function<void(std::optional<QString>)> done)
{
    // Notify takes its arguments in a fixed order and with exact types, hence the casts:
    // application name, id to replace (0 for a new notification), icon, title, body, actions as
    // pairs of key and label, hints, and timeout, where -1 leaves the choice to the server.
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // A server's body may hold markup; text from a hosting service must show as written.
    call << QStringLiteral("Krel") << uint(0) << QString() << title << body.toHtmlEscaped()
         << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << QVariantMap() << int(-1);
    // The watcher is a child of this object, so if the object goes before the reply comes, `done`
    // is not called.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, userInfo, done](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            if (done)
                done(reply.error().message());
            return;
        }
        userInfo_.insert(reply.value(), userInfo);
        if (done)
            done(std::nullopt);
    });
}

void DesktopNotifications::actionInvoked(uint id, const QString& action)
{
    const auto info = userInfo_.constFind(id);
    if (info == userInfo_.constEnd() || action != QLatin1String("default"))
        return;
    emit activated(*info);
}

void DesktopNotifications::notificationClosed(uint id, uint)
{
    // Without this the table would grow with each notification shown.
    userInfo_.remove(id);
}

} // namespace krel
