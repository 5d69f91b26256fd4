/*
 * Paints list rows, replacing the style's selection with a translucent grey fill when neither the
 * view nor a child of it is its window's focus widget.
 */
#include "Widgets/FloatingWindowRowDelegate.h"

#include "Appearance/Theme.h"

#include <QAbstractItemView>
#include <QPainter>

void FloatingWindowRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // The window's own focus widget is asked, which it remembers even while another window is
    // active.
    const bool focused = view && view->window()->focusWidget()
        && (view->window()->focusWidget() == view || view->isAncestorOf(view->window()->focusWidget()));
    if (focused || !(option.state & QStyle::State_Selected)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QColor grey = Theme::shared().secondarySelectedControlColor.color(option.palette);
    grey.setAlphaF(0.75);
    painter->fillRect(option.rect, grey);
    QStyleOptionViewItem unselected = option;
    // Without this the base class would draw its own highlight over the grey.
    unselected.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, unselected, index);
}
