/*
 * Renders SVG bytes into pixmaps at the size asked and keeps them in Qt's global pixmap cache.
 * paint() works out the size in device pixels and goes through pixmap(), so both share the cached
 * drawings. The icon's on or off state makes no difference.
 */
#include "Appearance/SvgDataIconEngine.h"

#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace krel {

SvgDataIconEngine::SvgDataIconEngine(QByteArray svg) : svg_(std::move(svg)) {}

void SvgDataIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // On a screen with ratio 2 a 16 by 16 rect is rendered at 32 by 32; the ratio set afterwards
    // makes it fill the same 16 by 16.
    QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
    drawn.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, drawn);
}

QPixmap SvgDataIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State)
{
    // Toolbars repaint on every hover: each size and look is drawn once.
    const QString cacheKey = QStringLiteral("krel-svg-%1-%2x%3-%4")
                                 .arg(qHash(svg_))
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(int(mode));
    QPixmap drawn;
    if (QPixmapCache::find(cacheKey, &drawn))
        return drawn;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The style's disabled look brightens a light picture on a dark window: faded instead.
    if (mode == QIcon::Disabled)
        painter.setOpacity(0.35);
    QSvgRenderer(svg_).render(&painter, QRectF(QPointF(), QSizeF(size)));
    // The painter must let go of the image before it is converted.
    painter.end();
    drawn = QPixmap::fromImage(image);
    // The selected look needs the style and palette of a widgets application, so without one the
    // plain picture is kept.
    if (mode == QIcon::Selected && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QStyleOption option;
        option.palette = QApplication::palette();
        drawn = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
    }
    QPixmapCache::insert(cacheKey, drawn);
    return drawn;
}

QSize SvgDataIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    // Vector art fills any size, so the full size is promised.
    return size;
}

QIconEngine* SvgDataIconEngine::clone() const
{
    return new SvgDataIconEngine(svg_);
}

QString SvgDataIconEngine::key() const
{
    return QStringLiteral("SvgDataIconEngine");
}

} // namespace krel
