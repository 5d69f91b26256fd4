/*
 * Paints two images and their optional difference on top of each other, at one common scale. The
 * setters store state and request a repaint; paintEvent() then draws the background, the old
 * image, the new one and the difference, in that order. Each layer passes through drawClipped(),
 * which applies the divider position and places the layer with imageRect(), so layers of different
 * sizes stay centred on each other.
 */
#include "Diff/Image/Views/OverlayImageView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace krel {

OverlayImageView::OverlayImageView(QWidget* parent)
    : QWidget(parent)
{
    // Fills its container; the images keep their proportions inside (imageRect).
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void OverlayImageView::setImages(const QImage& oldImage, const QImage& newImage, const std::optional<QImage>& diffImage)
{
    oldImage_.setImage(oldImage);
    newImage_.setImage(newImage);
    // A missing difference becomes a null image, which also drops the one from the previous pair.
    diffImage_.setImage(diffImage.value_or(QImage()));
    updateGeometry();
    update();
}

void OverlayImageView::setHighlightDiff(bool highlight)
{
    highlightDiff_ = highlight;
    update();
}

void OverlayImageView::setNewOpacity(std::optional<double> opacity)
{
    newOpacity_ = opacity;
    update();
}

void OverlayImageView::setClipX(std::optional<double> clipX)
{
    // Callers may report the same position repeatedly; only a real change costs a repaint.
    if (clipX == clipX_)
        return;
    clipX_ = clipX;
    update();
}

QSize OverlayImageView::intrinsicSize() const
{
    if (oldImage_.isNull() || newImage_.isNull())
        return QSize(0, 0);
    return oldImage_.image().size().expandedTo(newImage_.image().size());
}

QRect OverlayImageView::canvasRect() const
{
    // With one image missing the intrinsic size is empty, so the canvas takes the size of the one
    // that exists.
    const QSize both = intrinsicSize().isEmpty() ? (oldImage_.isNull() ? newImage_ : oldImage_).image().size() : intrinsicSize();
    // Fitted as side by side fits each version, so switching modes keeps the picture's size.
    return ImageCanvas::fittedRect(both, rect());
}

QRect OverlayImageView::imageRect(QSize size) const
{
    // Sizes of 100x100 and 200x50 share a 200x100 area. In a 400x400 view the canvas is 400x200
    // and the scale 2, so the first is drawn 200x200, 100 pixels in from the left, and the second
    // 400x100, 50 pixels down.
    const QSize both = intrinsicSize().isEmpty() ? size : intrinsicSize();
    const QRect canvas = ImageCanvas::fittedRect(both, rect());
    const double scale = both.width() > 0 ? double(canvas.width()) / both.width() : 1.0;
    const QSize scaled(int(std::floor(size.width() * scale)), int(std::floor(size.height() * scale)));
    return QRect(canvas.left() + (canvas.width() - scaled.width()) / 2,
                 canvas.top() + (canvas.height() - scaled.height()) / 2, scaled.width(), scaled.height());
}

QSize OverlayImageView::sizeHint() const
{
    const QSize size = intrinsicSize();
    return size.isEmpty() ? QSize(200, 200) : size;
}

void OverlayImageView::drawClipped(QPainter& painter, ScaledImage& image, bool leftPiece, double opacity)
{
    painter.save();
    if (clipX_) {
        // The split is in view coordinates, not those of the canvas. Clamping keeps both pieces
        // inside the view: at 0 the left piece is empty, at the full width the right one is.
        const int split = int(std::lround(std::clamp(*clipX_, 0.0, double(width()))));
        painter.setClipRect(leftPiece ? QRect(0, 0, split, height()) : QRect(split, 0, width() - split, height()));
    }
    image.draw(painter, imageRect(image.image().size()), opacity);
    painter.restore();
}

void OverlayImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ImageCanvas::drawBackground(painter, canvasRect(), backgroundBrush_);
    if (!oldImage_.isNull())
        drawClipped(painter, oldImage_, true, 1.0);
    // Without a new image the difference is not drawn either.
    if (newImage_.isNull())
        return;
    const double opacity = newOpacity_.value_or(1.0);
    drawClipped(painter, newImage_, false, opacity);
    // Same side and opacity as the new image, so the highlight fades and is cut off together with
    // it.
    if (highlightDiff_ && !diffImage_.isNull())
        drawClipped(painter, diffImage_, false, opacity);
}

} // namespace krel
