/*
 * Plays the desktop's notification service inside a test, so that the test can read what was shown
 * and answer it. The constructor exports the object and waits until the bus name is its own. From
 * then on each Notify call is added to the list behind shown(), and an id from that list goes to
 * click(), which sends the signal back over the same connection.
 */
#pragma once

// org.freedesktop.Notifications on the test's session bus, over a connection of its own: records
// what it is asked to show and clicks a notification by sending ActionInvoked as a server does.

#include "ui/UiApplication.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace krel::test {

class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One Notify call as it arrived; id is the value the caller got back and the one to pass to
    // click().
    struct Shown {
        uint id;
        QString summary;
        QString body;
        QStringList actions;
    };

    FakeNotificationServer()
        : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fakeNotifications")))
    {
        EXPECT_TRUE(connection_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                               QDBusConnection::ExportAllSlots));
        // Test programs run side by side: each waits its turn for the one name.
        const QString name = QStringLiteral("org.freedesktop.Notifications");
        // The object is exported before the name is asked for, so a caller that reaches the name
        // finds the object there.
        QDBusConnectionInterface* bus = connection_.interface();
        bus->registerService(name, QDBusConnectionInterface::QueueService, QDBusConnectionInterface::DontAllowReplacement);
        // A queued request returns before the name is granted, so the owner is compared with this
        // connection's unique name for up to 120000 ms.
        EXPECT_TRUE(waitFor([&] { return bus->serviceOwner(name).value() == connection_.baseService(); }, 120000));
    }
    ~FakeNotificationServer() override
    {
        connection_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        connection_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fakeNotifications"));
    }

    const QList<Shown>& shown() const { return shown_; }

    void click(uint id)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << QStringLiteral("default");
        connection_.send(signal);
    }

public slots:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap&, int)
    {
        // Ids start at 1, as lastId_ is raised before it is stored.
        shown_.append({++lastId_, summary, body, actions});
        return lastId_;
    }

private:
    QDBusConnection connection_;
    QList<Shown> shown_;
    uint lastId_ = 0;
};

} // namespace krel::test
