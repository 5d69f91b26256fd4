/*
 * Fills the whole widget with one named colour, resolved against the current palette at each
 * paint.
 */
#include "Widgets/HeaderView.h"

#include "Appearance/ThemeColor.h"

#include <QPainter>

HeaderView::HeaderView(QWidget* parent)
    : QWidget(parent)
{
}

void HeaderView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), ThemeColor::named(QStringLiteral("HeaderBackgroundColor")).color(palette()));
}
