#pragma once

// What a widget shows, read back pixel by pixel.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

namespace krel::test {

// The colour `widget` shows at `point`.
inline QColor drawnColour(QWidget* widget, QPoint point)
{
    return widget->grab(QRect(point, QSize(1, 1))).toImage().pixelColor(0, 0);
}

inline bool similarColours(const QColor& a, const QColor& b)
{
    constexpr int tolerance = 12;
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Whether `widget` shows `colour` in the middle of `rect`, as a picture of one colour is drawn there.
inline bool showsColour(QWidget* widget, const QRect& rect, const QColor& colour)
{
    return similarColours(drawnColour(widget, rect.center()), colour);
}

} // namespace krel::test
