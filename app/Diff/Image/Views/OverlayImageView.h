#pragma once

#include "Diff/Image/Views/ImageCanvas.h"

#include <QWidget>

#include <optional>

namespace krel {

// The old image, the new one over it and the pixel difference on a checkerboard: left of `clipX`
// only the old image shows, right of it only the new one; `newOpacity` fades the new image.
class OverlayImageView : public QWidget {
    Q_OBJECT
public:
    explicit OverlayImageView(QWidget* parent = nullptr);

    // Either image may be null (not decodable).
    void setImages(const QImage& oldImage, const QImage& newImage, const std::optional<QImage>& diffImage);
    const QImage& oldImage() const { return oldImage_.image(); }
    const QImage& newImage() const { return newImage_.image(); }
    bool hasDiffImage() const { return !diffImage_.isNull(); }

    bool highlightDiff() const { return highlightDiff_; }
    void setHighlightDiff(bool highlight);
    // 0 to 1; none draws the new image opaque.
    std::optional<double> newOpacity() const { return newOpacity_; }
    void setNewOpacity(std::optional<double> opacity);
    // None draws both images whole.
    std::optional<double> clipX() const { return clipX_; }
    void setClipX(std::optional<double> clipX);

    // The larger width and height of the two images; empty unless both exist.
    QSize intrinsicSize() const;
    // The checkerboard: the two images' area, scaled to fit the view in their proportions.
    QRect canvasRect() const;
    // Where an image of `size` is drawn: both images at one scale, centred on each other on the canvas.
    QRect imageRect(QSize size) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawClipped(QPainter& painter, ScaledImage& image, bool leftPiece, double opacity);

    bool highlightDiff_ = false;
    std::optional<double> newOpacity_;
    std::optional<double> clipX_;
    ScaledImage oldImage_, newImage_, diffImage_;
    std::optional<QBrush> backgroundBrush_ = ImageCanvas::checkerboardBrush();
};

} // namespace krel
