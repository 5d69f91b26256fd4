/*
 * Shows a single image in a given aspect ratio, with the difference image drawn over it on
 * request. The ratio comes from setAspectRatio(), not from the image, and drives both the height
 * reported to layouts and the area painted, so the view keeps its shape while no image is set.
 */
#include "Diff/Image/Views/PreviewImageView.h"

#include <QPainter>

#include <cmath>

namespace krel {

PreviewImageView::PreviewImageView(QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts consult heightForWidth() only when the size policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PreviewImageView::setImage(const QImage& image)
{
    image_.setImage(image);
    update();
}

void PreviewImageView::setDiffImage(const std::optional<QImage>& diffImage)
{
    diffImage_.setImage(diffImage.value_or(QImage()));
    update();
}

void PreviewImageView::setHighlightDiff(bool highlight)
{
    highlightDiff_ = highlight;
    update();
}

void PreviewImageView::setAspectRatio(double ratio, std::optional<int> minimumWidth)
{
    // Zero and negative ratios fall back to 1, because the size calculations divide by the ratio.
    ratio_ = ratio > 0 ? ratio : 1;
    minimumWidth_ = minimumWidth.value_or(0);
    updateGeometry();
    update();
}

QSize PreviewImageView::sizeHint() const
{
    if (!image_.isNull())
        return image_.image().size();
    // Without an image a ratio of 2 asks for 100x50.
    return QSize(100, int(std::lround(100 / ratio_)));
}

QSize PreviewImageView::minimumSizeHint() const { return QSize(minimumWidth_, 0); }

int PreviewImageView::heightForWidth(int width) const { return int(std::lround(width / ratio_)); }

// The size of 1000 high only expresses the ratio: 1.5 gives 1500x1000, which is then fitted to the
// view. A null image draws nothing, leaving just the background.
void PreviewImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The picture's own proportions inside whatever room the layout gave.
    const QRect area = ImageCanvas::fittedRect(QSize(int(std::lround(1000 * ratio_)), 1000), rect());
    ImageCanvas::drawBackground(painter, area, backgroundBrush_);
    image_.draw(painter, area);
    if (highlightDiff_)
        diffImage_.draw(painter, area);
}

} // namespace krel
