#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace krel {

// User notifications through org.freedesktop.Notifications on the session bus. Each one carries
// the "default" action (a click on it) and user info kept here by its id; only the bus name's
// owner is listened to.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifications(QObject* parent = nullptr);

    // Delivered at once; `done` gets the failure's text, or nothing once the server took it.
    void notify(const QString& title, const QString& body, const QVariantMap& userInfo,
                std::function<void(std::optional<QString> error)> done = {});

signals:
    // The user clicked a notification of ours.
    void activated(const QVariantMap& userInfo);

private slots:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    QHash<uint, QVariantMap> userInfo_;
};

} // namespace krel
