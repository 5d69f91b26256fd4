#pragma once

#include <QStyledItemDelegate>

namespace krel {

// One notification as a card: a band with the repository and the item's number, the title and
// date below, and a dot while it is unread.
class NotificationCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace krel
