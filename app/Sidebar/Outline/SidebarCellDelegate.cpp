/*
 * Draws the outline's rows from two sources: the model's roles give title, icon and font through
 * the style option, and the view's cellAt gives the SidebarCell with badge, faintness and button
 * states. paint narrows one rectangle from both ends, the icon from the left, then the buttons and
 * the badge from the right, and the title gets what is left. The hovered row is read from the
 * view, which has to repaint a row when the pointer enters or leaves it.
 */
#include "Sidebar/Outline/SidebarCellDelegate.h"

#include "Sidebar/Outline/SidebarOutlineView.h"

#include "Appearance/Theme.h"
#include "platform/Gui/DesignConsts.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace krel {

namespace {

// The rows are set in the design's fonts, sized in pixels; a font of the desktop is sized in points.
QFont scaled(QFont font, qreal factor)
{
    // pixelSize() is -1 for a font set in points, which leads to the other branch. The lower bound
    // is there because Qt does not accept a pixel size of 0; 13 pixels at 0.85 give 11.05 and
    // become 11.
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
    else
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

void drawButton(QPainter* painter, const QRect& rect, SidebarCell::Button button, bool on, const QColor& color)
{
    // SidebarCell::buttonRect answers a hidden button with an empty rectangle, so paint can pass
    // all three without asking which show.
    if (rect.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor ink = color;
    ink.setAlphaF(on ? 1.0 : 0.45);
    painter->setPen(QPen(ink, 1.2));
    painter->setBrush(on ? ink : Qt::transparent);
    // A box 4 pixels in from each side and 8 high, centred on the row: a rectangle 16 wide and 20
    // high loses 4 left and right and 6 above and below, leaving 8 by 8.
    const QRectF box = QRectF(rect).adjusted(4, rect.height() / 2.0 - 4, -4, -(rect.height() / 2.0 - 4));
    switch (button) {
    case SidebarCell::Button::pin:
        painter->drawEllipse(QRectF(box.left() + 1, box.top(), box.width() - 2, box.width() - 2));
        painter->drawLine(QPointF(box.center().x(), box.top() + box.width() - 2), QPointF(box.center().x(), box.bottom()));
        break;
    case SidebarCell::Button::filter: {
        QPainterPath funnel;
        funnel.moveTo(box.topLeft());
        funnel.lineTo(box.topRight());
        funnel.lineTo(box.center().x() + 1, box.center().y());
        funnel.lineTo(box.center().x() + 1, box.bottom());
        funnel.lineTo(box.center().x() - 1, box.bottom() - 1);
        funnel.lineTo(box.center().x() - 1, box.center().y());
        funnel.closeSubpath();
        painter->drawPath(funnel);
        break;
    }
    case SidebarCell::Button::hide:
        // Drops the fill set above for the on state, in which the slash, drawn in the same ink,
        // would vanish; hide shows that it is on by its full opacity alone.
        painter->setBrush(Qt::transparent);
        painter->drawEllipse(box);
        painter->drawLine(box.bottomLeft(), box.topRight());
        break;
    }
    painter->restore();
}

} // namespace

SidebarCellDelegate::SidebarCellDelegate(SidebarOutlineView* view) : QStyledItemDelegate(view), view_(view) {}

QFont SidebarCellDelegate::titleFont(bool emphasised)
{
    return emphasised ? DesignConsts::sidebarHeavyFont() : DesignConsts::sidebarFont();
}

QSize SidebarCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), SidebarOutlineView::rowHeight);
}

void SidebarCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
    const SidebarCell cell = view_->cellAt(index);
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor text = selected     ? opt.palette.color(QPalette::HighlightedText)
                        : cell.faint ? opt.palette.color(QPalette::PlaceholderText)
                                     : opt.palette.color(QPalette::Text);
    const bool hovered = view_->hoveredIndex() == index;
    QRect rest = opt.rect.adjusted(2, 0, 0, 0);
    // Up to the viewport's edge and not the item's, so the buttons line up at the right whatever
    // the row's width; right() is inclusive, hence the 1.
    rest.setRight(view_->viewport()->width() - 1);

    painter->save();
    if (cell.kind == SidebarCell::Kind::header) {
        QFont font = scaled(opt.font, 0.9);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(Theme::shared().sidebarHeaderTextColor.color(opt.palette));
        painter->drawText(rest, Qt::AlignVCenter | Qt::AlignLeft, opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, rest.width()));
        painter->restore();
        return;
    }
    if (!opt.icon.isNull()) {
        const QRect icon(rest.left(), rest.top() + (rest.height() - 16) / 2, 16, 16);
        opt.icon.paint(painter, icon);
        rest.setLeft(icon.right() + 5);
    }
    // The width depends on the hover, so a title can be cut shorter while the pointer is on its
    // row.
    rest.setRight(rest.right() - cell.buttonsWidth(hovered));
    if (!cell.badge.isEmpty()) {
        const QFont font = scaled(opt.font, 0.85);
        const QFontMetrics metrics(font);
        const int width = metrics.horizontalAdvance(cell.badge) + 10;
        const QRect badge(rest.right() - width, rest.top() + 3, width, rest.height() - 6);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::shared().sidebarBadgeBackgroundColor.color(opt.palette));
        painter->drawRoundedRect(badge, badge.height() / 2.0, badge.height() / 2.0);
        painter->setFont(font);
        painter->setPen(text);
        painter->drawText(badge, Qt::AlignCenter, cell.badge);
        rest.setRight(badge.left() - 4);
    }
    painter->setFont(opt.font);
    painter->setPen(text);
    painter->drawText(rest, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(opt.font).elidedText(opt.text, Qt::ElideRight, rest.width()));
    // Must be the same rectangle as SidebarOutlineView::buttonRect builds, or presses would miss
    // the buttons drawn here.
    const QRect row(opt.rect.left(), opt.rect.top(), view_->viewport()->width() - opt.rect.left(), opt.rect.height());
    drawButton(painter, cell.buttonRect(row, SidebarCell::Button::pin, hovered), SidebarCell::Button::pin, cell.pinOn, text);
    drawButton(painter, cell.buttonRect(row, SidebarCell::Button::filter, hovered), SidebarCell::Button::filter, cell.filterOn, text);
    drawButton(painter, cell.buttonRect(row, SidebarCell::Button::hide, hovered), SidebarCell::Button::hide, cell.hideOn, text);
    painter->restore();
}

} // namespace krel
