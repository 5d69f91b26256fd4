#pragma once

#include <QStyledItemDelegate>

namespace krel {
class UrlImageLoader;

// One notification as a card: a band with the repository's avatar and name and the item's
// number, the title and date below, and a dot while it is unread.
class NotificationCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int avatarSide = 16;

    NotificationCardDelegate(UrlImageLoader& avatars, QObject* parent);

    // Where a card drawn in `row` shows the repository's avatar.
    static QRect avatarRect(const QRect& row);
    // The card's hint of the accounts whose inbox holds the item, fitted to `width`.
    static QString shownAccounts(const QString& accounts, const QFontMetrics& metrics, int width);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    UrlImageLoader& avatars_;
};

} // namespace krel
