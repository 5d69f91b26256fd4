/*
 * Paints a row in two parts: the status icon at the left edge, then the standard delegate's
 * drawing moved to the right of it. Rows without a status icon are drawn the standard way.
 * Painting and size hint must reserve the same width, 2 + 16 + 4 = 22 pixels, or the text would be
 * cut short.
 */
#include "CommitView/FileLists/ChangedFileStatusDelegate.h"

#include "CommitView/FileLists/ChangedFilesDataSource.h"

#include <QIcon>
#include <QPainter>

namespace krel {

namespace {
constexpr int spacing = 4;

QIcon statusIcon(const QModelIndex& index)
{
    return index.data(ChangedFilesDataSource::StatusIconRole).value<QIcon>();
}
} // namespace

QRect ChangedFileStatusDelegate::statusIconRect(const QRect& rowRect)
{
    // Centred vertically: in a row 20 pixels high the icon starts (20 - 16) / 2 = 2 pixels below
    // the top.
    return {rowRect.left() + 2, rowRect.top() + (rowRect.height() - statusIconSize) / 2, statusIconSize, statusIconSize};
}

void ChangedFileStatusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    const QIcon icon = statusIcon(index);
    if (icon.isNull()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The selection and hover background spans the icon too.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : nullptr;
    if (style)
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
    icon.paint(painter, statusIconRect(option.rect));
    // The standard drawing follows in a narrower rectangle; for a row starting at 0 it begins at
    // 22, clear of the icon.
    QStyleOptionViewItem rest = option;
    rest.rect.setLeft(option.rect.left() + 2 + statusIconSize + spacing);
    QStyledItemDelegate::paint(painter, rest, index);
}

QSize ChangedFileStatusDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (!statusIcon(index).isNull())
        size.rwidth() += 2 + statusIconSize + spacing;
    return size;
}

} // namespace krel
