/*
 * Claims the file manager's path and name on the session bus over a connection of its own, keeps
 * the argument of the latest ShowItems call in shown and answers that call, so a test can compare
 * what was asked for.
 */
#pragma once

// The desktop's file manager on the test's session bus: records the items it is asked to show.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>

namespace krel::test {

class RecordingFileManager : public QDBusVirtualObject {
public:
    RecordingFileManager()
    {
        // The name comes second, so whoever sees it finds the object in place.
        registered_ = bus_.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), this) &&
                      bus_.registerService(QStringLiteral("org.freedesktop.FileManager1"));
    }
    ~RecordingFileManager() override
    {
        bus_.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        bus_.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        QDBusConnection::disconnectFromBus(bus_.name());
    }
    bool registered() const { return registered_; }

    QStringList shown;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Returning false leaves it to Qt D-Bus to reply with an error.
        if (message.member() != QLatin1String("ShowItems"))
            return false;
        shown = message.arguments().value(0).toStringList();
        connection.send(message.createReply());
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

private:
    // A separately named connection can be closed without cutting the shared sessionBus().
    QDBusConnection bus_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fileManager"));
    bool registered_ = false;
};

} // namespace krel::test
