/*
 * Paints a one-pixel rule and asks the theme for its colour at each paint, so no colour is cached
 * here that could go stale.
 */
#include "Widgets/Layout/ThemedLine.h"

#include "Appearance/Theme.h"

#include <QPainter>

namespace krel {

ThemedLine::ThemedLine(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , orientation_(orientation)
{
    // Fixed holds the thickness to the hint's one pixel, while Expanding lets the layout stretch
    // the length beyond the hint's 10.
    setSizePolicy(orientation == Qt::Horizontal ? QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed)
                                                : QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding));
}

QSize ThemedLine::sizeHint() const { return orientation_ == Qt::Horizontal ? QSize(10, 1) : QSize(1, 10); }

void ThemedLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor color = Theme::shared().separatorColor.color(palette());
    if (orientation_ == Qt::Horizontal)
        painter.fillRect(QRect(0, height() - 1, width(), 1), color);
    else
        painter.fillRect(QRect(0, 0, 1, height()), color);
}

} // namespace krel
