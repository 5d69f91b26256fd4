#pragma once

#include <QStyledItemDelegate>

namespace krel {

// Draws a changed file's status icon ahead of its file-type icon and name, so that modified,
// deleted, untracked, renamed and conflicted files tell apart at a glance.
class ChangedFileStatusDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int statusIconSize = 16;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where the status icon of a row in `rowRect` goes.
    static QRect statusIconRect(const QRect& rowRect);
};

} // namespace krel
