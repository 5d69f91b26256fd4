/*
 * Dragging the handle moves height between the first two panes of the target splitter and keeps
 * their sum. Each move is reckoned from the press, not from the move before, so clamping leaves no
 * lasting offset.
 */
#include "Widgets/DragAndDrop/DraggableView.h"

#include <QMouseEvent>
#include <QSplitter>

namespace krel {

DraggableView::DraggableView(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::SizeVerCursor);
}

void DraggableView::mousePressEvent(QMouseEvent* event)
{
    pressPosition_ = event->globalPosition();
    startSize_ = targetSplitView && targetSplitView->count() > 0 ? targetSplitView->sizes().value(0) : 0;
    QWidget::mousePressEvent(event);
}

void DraggableView::mouseReleaseEvent(QMouseEvent*) { pressPosition_.reset(); }

void DraggableView::mouseMoveEvent(QMouseEvent* event)
{
    if (pressPosition_ && targetSplitView && targetSplitView->count() > 1) {
        QList<int> sizes = targetSplitView->sizes();
        const int total = sizes[0] + sizes[1];
        // From panes of 100 and 200, 50 pixels down asks for 150 and 150, and 250 down stops at
        // 300 and 0.
        const int first = std::clamp(startSize_ + int(event->globalPosition().y() - pressPosition_->y()), 0, total);
        sizes[0] = first;
        sizes[1] = total - first;
        targetSplitView->setSizes(sizes);
    }
    QWidget::mouseMoveEvent(event);
}

} // namespace krel
