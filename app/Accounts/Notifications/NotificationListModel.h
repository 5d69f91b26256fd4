#pragma once

#include "Hosting/Services/HostingModels.h"

#include <QAbstractListModel>

namespace krel {

class RemoteServiceNotificationManager;

// The manager's notifications as rows; it holds none of its own and follows each finished pass.
class NotificationListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        TargetIdRole,
        DateRole,
        UnreadRole,
        TargetTypeRole,
        RepositoryAvatarRole,
        // The accounts the item reached, while more than one is polled; else empty.
        AccountsRole
    };

    explicit NotificationListModel(RemoteServiceNotificationManager& manager, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const RemoteServiceNotification* notification(int row) const;

    // "#" and the number, or the first 7 characters of a commit id.
    static QString targetIdText(const RemoteServiceNotification& notification);

private:
    RemoteServiceNotificationManager& manager_;
};

} // namespace krel
