/*
 * Paints a folder's mark from two pieces of state, an optional colour and a dirty flag. Either
 * setter stores its value and schedules a repaint, where the dirty flag wins.
 */
#include "Widgets/Labels/ColorLabelView.h"

#include <QPainter>

namespace krel {

ColorLabelView::ColorLabelView(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ColorLabelView::setColor(std::optional<QColor> color)
{
    color_ = std::move(color);
    update();
}

void ColorLabelView::setDirty(bool dirty)
{
    isDirty_ = dirty;
    update();
}

void ColorLabelView::paintEvent(QPaintEvent*)
{
    if (!isDirty_ && !color_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (isDirty_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_.value_or(QColor(Qt::lightGray)));
        painter.drawEllipse(bounds);
        return;
    }
    painter.setPen(QPen(*color_, 2));
    painter.setBrush(Qt::NoBrush);
    // A 2-pixel pen straddles its path, so 1 pixel comes off each side: the 7 × 7 path's radius of
    // 5 is capped, giving a circle.
    painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), 5, 5);
}

} // namespace krel
