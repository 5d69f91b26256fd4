/*
 * Lays a two-pane splitter over the overlay and uses the width of its left pane as the clip
 * position. Dragging the handle, resizing the left pane and centring the divider all end in
 * updateClip(), so the splitter is the one source of the position.
 */
#include "Diff/Image/Views/SwipeImageDiffView.h"

#include "Diff/Image/Views/OverlayImageView.h"

#include <QEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace krel {

SwipeImageDiffView::SwipeImageDiffView(QWidget* parent)
    : ImageModeView(parent)
    , splitView_(new QSplitter(Qt::Horizontal, overlayImageView()))
{
    // The split view lies over the whole overlay; its panes are see-through.
    auto* fill = new QVBoxLayout(overlayImageView());
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(splitView_);
    auto* left = new QWidget(splitView_);
    splitView_->addWidget(left);
    splitView_->addWidget(new QWidget(splitView_));
    splitView_->setChildrenCollapsible(true);
    splitView_->setHandleWidth(2);
    const QColor accent = palette().color(QPalette::Highlight);
    splitView_->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: %1; }").arg(accent.name()));
    // splitterMoved reports drags of the handle; a pane that changes width because the window was
    // resized is noticed through its resize event.
    left->installEventFilter(this);
    connect(splitView_, &QSplitter::splitterMoved, this, &SwipeImageDiffView::updateClip);
    // Deferred to the event loop, since the splitter has not been laid out yet and its width here
    // would not be the final one.
    QTimer::singleShot(0, this, &SwipeImageDiffView::centerDivider);
}

void SwipeImageDiffView::centerDivider()
{
    const int width = splitView_->width();
    // An odd width gives the extra pixel to the right pane: 301 is requested as 150 and 151.
    splitView_->setSizes({width / 2, width - width / 2});
    updateClip();
}

bool SwipeImageDiffView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        updateClip();
    // The event is only observed, so it still reaches the pane.
    return ImageModeView::eventFilter(watched, event);
}

void SwipeImageDiffView::updateClip()
{
    overlayImageView()->setClipX(splitView_->widget(0)->width());
}

} // namespace krel
