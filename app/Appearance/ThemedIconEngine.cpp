/*
 * Draws an icon from one of two pictures, picked by the palette at hand. paint() finds that
 * palette through the painter's device; pixmap() has no device and goes by the application's
 * palette. Both leave the drawing to the chosen QIcon.
 */
#include "Appearance/ThemedIconEngine.h"

#include "Appearance/Theme.h"

#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

namespace krel {

ThemedIconEngine::ThemedIconEngine(QIcon light, QIcon dark) : light_(std::move(light)), dark_(std::move(dark)) {}

const QIcon& ThemedIconEngine::variant(const QPalette& palette) const
{
    return Theme::isDark(palette) ? dark_ : light_;
}

void ThemedIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    const QPaintDevice* device = painter->device();
    // The cast holds only for widget devices; a painter on a pixmap or image takes the other
    // branch.
    const QPalette palette = device && device->devType() == QInternal::Widget
        ? static_cast<const QWidget*>(device)->palette()
        : QGuiApplication::palette();
    variant(palette).paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap ThemedIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return variant(QGuiApplication::palette()).pixmap(size, mode, state);
}

QSize ThemedIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    // Measured on the light picture, so the size does not change with the appearance.
    return light_.actualSize(size, mode, state);
}

QIconEngine* ThemedIconEngine::clone() const
{
    return new ThemedIconEngine(light_, dark_);
}

QString ThemedIconEngine::key() const
{
    return QStringLiteral("ThemedIconEngine");
}

} // namespace krel
