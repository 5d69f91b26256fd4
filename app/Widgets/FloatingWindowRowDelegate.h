#pragma once

#include <QStyledItemDelegate>

// Rows of floating search windows: the usual selection while the list has the focus, a grey
// one while the focus is elsewhere (typically the search field above it).
class FloatingWindowRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
