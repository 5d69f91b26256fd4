/*
 * Lays out an overlay image view in a frame, under a row of labels for the old and the new side
 * with their LFS badges. The pixel-highlight preference is read at construction and again whenever
 * it changes, and is passed on to the overlay view. The frame is painted by this widget itself,
 * behind the container that holds the overlay.
 */
#include "Diff/Image/ImageModeView.h"

#include "Appearance/Theme.h"
#include "Diff/Image/ImageDiffColors.h"
#include "Diff/Image/OverlayImageView.h"
#include "Widgets/RoundedBackgroundLabel.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

RoundedBackgroundLabel* makeLfsLabel(QWidget* parent)
{
    auto* label = new RoundedBackgroundLabel(parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setBackgroundColor(ImageDiffColors::lfsBadge());
    // Starts hidden, as no image is known at construction.
    label->hide();
    return label;
}

} // namespace

// The overlay view takes container_ as its parent, so container_ has to be declared ahead of it:
// members are initialised in declaration order.
ImageModeView::ImageModeView(QWidget* parent)
    : QWidget(parent)
    , layout_(new QVBoxLayout(this))
    , container_(new QWidget(this))
    , overlayImageView_(new OverlayImageView(container_))
    , oldLabel_(new QLabel(QStringLiteral("Old"), this))
    , newLabel_(new QLabel(QStringLiteral("New"), this))
    , oldLfsLabel_(makeLfsLabel(this))
    , newLfsLabel_(makeLfsLabel(this))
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
    // Keeps the overlay view a pixel inside the container, clear of the border that paintEvent
    // draws.
    containerLayout->setContentsMargins(1, 1, 1, 1);
    containerLayout->addWidget(overlayImageView_);
    layout_->addWidget(container_, 1);

    connect(&krel::UserDefaults::standard(), &krel::UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == krel::PreferenceKey::imageDiffHighlightPixels.key)
            updateHighlight();
    });
    // The signal reports changes, so the current value is fetched once here.
    updateHighlight();
}

void ImageModeView::updateHighlight()
{
    highlightImageDiff_ = krel::UserDefaults::standard().value(krel::PreferenceKey::imageDiffHighlightPixels);
    overlayImageView_->setHighlightDiff(highlightImageDiff_);
}

void ImageModeView::paintEvent(QPaintEvent*)
{
    // The framed container: the content background, a separator-coloured border.
    QPainter painter(this);
    const Theme& theme = Theme::shared();
    const QRect frame = container_->geometry();
    painter.fillRect(frame, theme.contentBackgroundColor.color(palette()));
    painter.setPen(theme.separatorColor.color(palette()));
    // Half a pixel outwards on each side: a container 100 wide gets an outline 101 wide.
    painter.drawRoundedRect(QRectF(frame).adjusted(-0.5, -0.5, 0.5, 0.5), 2, 2);
}
