/*
 * Adds a slider from 0 to 100 below the overlay and turns each change of its value into the new
 * image's opacity, so 40 gives 0.4.
 */
#include "Diff/Image/Views/OnionSkinImageDiffView.h"

#include "Diff/Image/Views/OverlayImageView.h"

#include <QSlider>
#include <QVBoxLayout>

namespace krel {

OnionSkinImageDiffView::OnionSkinImageDiffView(QWidget* parent)
    : ImageModeView(parent)
    , slider_(new QSlider(Qt::Horizontal, this))
{
    slider_->setRange(0, 100);
    // Set before connecting, so updateOpacity() does not run yet; the overlay's unset opacity
    // already means opaque.
    slider_->setValue(100);
    modeLayout()->addWidget(slider_);
    connect(slider_, &QSlider::valueChanged, this, &OnionSkinImageDiffView::updateOpacity);
}

void OnionSkinImageDiffView::updateOpacity() { overlayImageView()->setNewOpacity(slider_->value() * 0.01); }

} // namespace krel
