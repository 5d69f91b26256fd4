/*
 * Serves the manager's notification list to Qt views, reading it afresh on each call. The
 * manager's change signal becomes a model reset, after which views ask for the rows again; data()
 * finds the item through notification() and turns it into what the role wants. The accessible text
 * is put together from the same helper and role that the visual rows use, so both name an item
 * alike.
 */
#include "Accounts/Notifications/NotificationListModel.h"

#include "Accounts/Notifications/RemoteServiceNotificationManager.h"
#include "Appearance/AsWritten.h"

#include <QLocale>

namespace krel {

NotificationListModel::NotificationListModel(RemoteServiceNotificationManager& manager, QObject* parent)
    : QAbstractListModel(parent), manager_(manager)
{
    connect(&manager, &RemoteServiceNotificationManager::notificationsChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int NotificationListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(manager_.notifications().size());
}

const RemoteServiceNotification* NotificationListModel::notification(int row) const
{
    const auto& list = manager_.notifications();
    // Points into the manager's own list, so the pointer holds only until the next pass replaces
    // that list.
    return row >= 0 && row < list.size() ? &list[row] : nullptr;
}

QString NotificationListModel::targetIdText(const RemoteServiceNotification& notification)
{
    // Commit 3f2a9c1d5e shows as 3f2a9c1 and item 42 as #42; a commit id shorter than seven
    // characters stays whole.
    if (notification.targetType == GitServiceNotificationTargetType::commit)
        return notification.targetId.left(7);
    return u'#' + notification.targetId;
}

QVariant NotificationListModel::data(const QModelIndex& index, int role) const
{
    const RemoteServiceNotification* item = notification(index.row());
    if (!item)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return item->repositoryFullName;
    case TitleRole:
        return item->title;
    case Qt::AccessibleTextRole: { // what the card shows, as a reader says it
        QStringList parts{item->repositoryFullName + u' ' + targetIdText(*item), item->title};
        if (item->unread)
            parts << tr("unread");
        // As the card's hint does, the reader names whose inbox the item is in.
        if (const QString accounts = data(index, AccountsRole).toString(); !accounts.isEmpty())
            parts << tr("for %1").arg(accounts);
        return parts.join(QStringLiteral(", "));
    }
    case Qt::ToolTipRole: // the card may cut the title short
        return asWrittenToolTip(item->title);
    case TargetIdRole:
        return targetIdText(*item);
    case DateRole:
        return QLocale().toString(item->date.toLocalTime(), QLocale::ShortFormat);
    case UnreadRole:
        return item->unread;
    case TargetTypeRole:
        return int(item->targetType);
    case RepositoryAvatarRole:
        return item->repositoryAvatarUrl;
    case AccountsRole:
        // With one polled account the name would repeat on each row, so it stays empty, which also
        // drops it from the accessible text.
        return manager_.polledAccountCount() > 1 ? item->accounts.join(QStringLiteral(", ")) : QString();
    default:
        return {};
    }
}

} // namespace krel
