/*
 * Builds the common layout of the overlay modes: a row with the old label and badge on the left
 * and the new ones on the right, above a container holding the overlay view. The highlight
 * preference is passed on to the overlay, and the frame is painted by this widget behind its
 * container.
 */
#include "Diff/Image/Views/ImageModeView.h"

#include "Diff/Image/Views/ImageDiffChrome.h"
#include "Diff/Image/Views/OverlayImageView.h"
#include "Widgets/Labels/RoundedBackgroundLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace krel {

ImageModeView::ImageModeView(QWidget* parent)
    : QWidget(parent)
    , layout_(new QVBoxLayout(this))
    , container_(new QWidget(this))
    , overlayImageView_(new OverlayImageView(container_))
    , oldLabel_(new QLabel(QStringLiteral("Old"), this))
    , newLabel_(new QLabel(QStringLiteral("New"), this))
    , oldLfsLabel_(ImageDiffChrome::makeBadge(this))
    , newLfsLabel_(ImageDiffChrome::makeBadge(this))
{
    layout_->setContentsMargins(8, 8, 8, 8);
    auto* labels = new QHBoxLayout;
    labels->addWidget(oldLfsLabel_);
    labels->addWidget(oldLabel_);
    labels->addStretch();
    labels->addWidget(newLabel_);
    labels->addWidget(newLfsLabel_);
    layout_->addLayout(labels);
    auto* containerLayout = new QVBoxLayout(container_);
    containerLayout->setContentsMargins(1, 1, 1, 1);
    containerLayout->addWidget(overlayImageView_);
    // The stretch gives the container the spare height; controls a subclass adds to modeLayout()
    // afterwards land below it.
    layout_->addWidget(container_, 1);

    // The callback also runs at once, inside this call, so the overlay must already exist.
    ImageDiffChrome::followHighlightSetting(this, [this](bool highlight) {
        highlightImageDiff_ = highlight;
        overlayImageView_->setHighlightDiff(highlight);
    });
}

void ImageModeView::paintEvent(QPaintEvent*) { ImageDiffChrome::paintFrame(this, container_->geometry()); }

} // namespace krel
