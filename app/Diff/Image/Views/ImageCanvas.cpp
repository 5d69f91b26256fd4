/*
 * Holds the drawing helpers of the image views: a checkerboard brush, a framed background, a
 * fitted rectangle and a picture with one cached scaled copy. A view computes its rectangle with
 * fittedRect(), paints the background there and then calls ScaledImage::draw(), which goes through
 * scaledTo() for the copy.
 */
#include "Diff/Image/Views/ImageCanvas.h"

#include "Appearance/Theme.h"

#include <QIcon>
#include <QPainter>

namespace krel {

std::optional<QBrush> ImageCanvas::checkerboardBrush()
{
    const QIcon icon = Theme::image(Theme::shared().resourceTransparentPattern);
    if (icon.isNull())
        return std::nullopt;
    // A vector tile lists no sizes of its own.
    const QList<QSize> sizes = icon.availableSizes();
    const QPixmap tile = icon.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.constFirst());
    if (tile.isNull())
        return std::nullopt;
    return QBrush(tile);
}

void ImageCanvas::drawBackground(QPainter& painter, const QRect& rect, const std::optional<QBrush>& brush)
{
    if (brush) {
        painter.save();
        // Starts the pattern at the rectangle's corner, so it moves with the rectangle.
        painter.setBrushOrigin(rect.topLeft());
        painter.fillRect(rect, *brush);
        painter.restore();
    }
    painter.save();
    painter.setPen(QPen(QColor(170, 170, 170), 1.0));
    painter.setBrush(Qt::NoBrush);
    // The half pixel inwards keeps the one-pixel line on the outermost pixels inside `rect`.
    painter.drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

QRect ImageCanvas::fittedRect(QSize image, const QRect& bounds)
{
    if (image.isEmpty())
        return bounds;
    // A 400x200 image in 100x100 bounds becomes 100x50 and sits 25 pixels down; smaller images are
    // enlarged likewise.
    const QSize fitted = image.scaled(bounds.size(), Qt::KeepAspectRatio);
    return QRect(bounds.left() + (bounds.width() - fitted.width()) / 2,
                 bounds.top() + (bounds.height() - fitted.height()) / 2, fitted.width(), fitted.height());
}

void ScaledImage::setImage(QImage image)
{
    image_ = std::move(image);
    // scaledTo() compares sizes only, so a copy of the previous picture would otherwise survive.
    scaled_ = QImage();
}

const QImage& ScaledImage::scaledTo(QSize size)
{
    if (image_.isNull() || size == image_.size() || size.isEmpty())
        return image_;
    if (scaled_.size() != size)
        scaled_ = image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled_;
}

void ScaledImage::draw(QPainter& painter, const QRect& target, double opacity)
{
    if (image_.isNull() || target.isEmpty())
        return;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A target 200 wide at a ratio of 2 needs a copy 400 wide to stay sharp.
    const QImage& picture = scaledTo((QSizeF(target.size()) * ratio).toSize());
    painter.save();
    painter.setOpacity(opacity);
    painter.drawImage(target, picture);
    painter.restore();
}

} // namespace krel
