#pragma once

#include <QBrush>
#include <QImage>
#include <QRect>

#include <optional>

class QPainter;

namespace krel {

// What the image views of a diff draw with: the checkerboard behind transparent pixels, the
// frame, and a picture scaled once per size instead of on every paint.
class ImageCanvas {
public:
    // The theme's transparency pattern; none when the theme has no such image.
    static std::optional<QBrush> checkerboardBrush();
    // The pattern (when there is one) filling `rect`, then a one-pixel light grey frame.
    static void drawBackground(QPainter& painter, const QRect& rect, const std::optional<QBrush>& brush);
    // The largest rectangle of the image's proportions inside `bounds`, centred.
    static QRect fittedRect(QSize image, const QRect& bounds);
};

// One picture and its copy scaled for the size it was last drawn at.
class ScaledImage {
public:
    void setImage(QImage image);
    const QImage& image() const { return image_; }
    bool isNull() const { return image_.isNull(); }
    // Smoothly scaled to `size` (device pixels); the cached copy while the size stays.
    const QImage& scaledTo(QSize size);
    void draw(QPainter& painter, const QRect& target, double opacity = 1.0);

private:
    QImage image_;
    QImage scaled_;
};

} // namespace krel
