#pragma once

#include "Diff/Image/Views/ImageCanvas.h"

#include <QWidget>

#include <optional>

namespace krel {

// One version of an image on the checkerboard, kept in proportion, optionally with the pixel
// difference drawn over it.
class PreviewImageView : public QWidget {
    Q_OBJECT
public:
    explicit PreviewImageView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return image_.image(); }
    void setDiffImage(const std::optional<QImage>& diffImage);
    bool hasDiffImage() const { return !diffImage_.isNull(); }
    void setHighlightDiff(bool highlight);
    bool highlightDiff() const { return highlightDiff_; }
    // The proportions the view keeps (width over height) and the least width it asks for.
    void setAspectRatio(double ratio, std::optional<int> minimumWidth);
    double aspectRatio() const { return ratio_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScaledImage image_;
    ScaledImage diffImage_;
    std::optional<QBrush> backgroundBrush_ = ImageCanvas::checkerboardBrush();
    bool highlightDiff_ = false;
    double ratio_ = 1;
    int minimumWidth_ = 0;
};

} // namespace krel
