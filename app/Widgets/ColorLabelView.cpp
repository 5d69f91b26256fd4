/*
 * Paints a small round mark, filled or outlined by the dirty flag; a clean one without a colour
 * paints nothing.
 */
#include "Widgets/ColorLabelView.h"

#include <QPainter>

ColorLabelView::ColorLabelView(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(9, 9);
}

void ColorLabelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDirty) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color.value_or(QColor(Qt::lightGray)));
        painter.drawEllipse(QRectF(rect()));
        return;
    }
    if (!color)
        return;
    // The 2-pixel pen straddles its path, so the inset of 1 keeps the ring inside the widget.
    painter.setPen(QPen(*color, 2));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
}
