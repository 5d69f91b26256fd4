/*
 * Paints a filled rounded box with a one-pixel border behind its child widgets.
 */
#include "Widgets/TextFieldContainer.h"

#include "Appearance/Theme.h"

#include <QPainter>
#include <QPainterPath>

TextFieldContainer::TextFieldContainer(QWidget* parent)
    : QWidget(parent)
{
}

void TextFieldContainer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half-pixel inset keeps the border inside: at width 100 the path runs from 0.5 to 99.5,
    // and its pen covers 0 to 100.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(box, palette().color(QPalette::Base));
    painter.setPen(QPen(Theme::shared().separatorColor.color(palette()), 1));
    painter.drawPath(box);
}
