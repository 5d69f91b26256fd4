#pragma once

#include <QStyledItemDelegate>

namespace krel {

class SidebarOutlineView;

// Draws a branch-outline row: group header, or icon and title with the upstream badge and the
// pin, filter and hide buttons the row shows now.
class SidebarCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit SidebarCellDelegate(SidebarOutlineView* view);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Regular and heavy system font of 13 points with the digits all one width.
    static QFont titleFont(bool emphasised);

private:
    SidebarOutlineView* view_;
};

} // namespace krel
