#include "Widgets/DragAndDrop/DragOperationHostView.h"

#include <QDragEnterEvent>
#include <QMimeData>

namespace krel {

DragOperationHostView::DragOperationHostView(QWidget* parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
}

void DragOperationHostView::dragEnterEvent(QDragEnterEvent* event)
{
    const Qt::DropAction action =
        draggingEntered && event->mimeData()->hasUrls() ? draggingEntered(*event) : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void DragOperationHostView::dragMoveEvent(QDragMoveEvent* event)
{
    const Qt::DropAction action =
        draggingEntered && event->mimeData()->hasUrls() ? draggingEntered(*event) : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction)
        event->ignore();
    else
        event->acceptProposedAction();
}

void DragOperationHostView::dropEvent(QDropEvent* event)
{
    if (performDrop && performDrop(*event))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace krel
