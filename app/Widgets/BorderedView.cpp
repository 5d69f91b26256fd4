/*
 * Paints a rectangle along the widget's edge in a theme colour, resolved against the current
 * palette at each paint.
 */
#include "Widgets/BorderedView.h"

#include "Appearance/ThemeColor.h"

#include <QPainter>

BorderedView::BorderedView(QWidget* parent)
    : QWidget(parent)
{
}

void BorderedView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(ThemeColor::named(QStringLiteral("ControlBorderColor")).color(palette()));
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
