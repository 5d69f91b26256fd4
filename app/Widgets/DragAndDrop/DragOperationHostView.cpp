/*
 * Turns drag events into two signals and answers the drag with what a receiver writes back through
 * the pointer. Receivers have to be connected directly: the pointers lead to local variables, read
 * as soon as the emit returns.
 */
#include "Widgets/DragAndDrop/DragOperationHostView.h"

#include <QDragEnterEvent>
#include <QMimeData>

namespace krel {

DragOperationHostView::DragOperationHostView(QWidget* parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
}

Qt::DropAction DragOperationHostView::dropActionFor(const QDropEvent& event)
{
    Qt::DropAction action = Qt::IgnoreAction;
    if (event.mimeData()->hasUrls())
        emit dragCheckRequested(event, &action);
    return action;
}

void DragOperationHostView::dragEnterEvent(QDragEnterEvent* event)
{
    const Qt::DropAction action = dropActionFor(*event);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // The receiver's choice replaces the action the drag proposed.
    event->setDropAction(action);
    event->accept();
}

void DragOperationHostView::dragMoveEvent(QDragMoveEvent* event)
{
    if (dropActionFor(*event) == Qt::IgnoreAction)
        event->ignore();
    else
        event->acceptProposedAction();
}

void DragOperationHostView::dropEvent(QDropEvent* event)
{
    // The receiver decides anew here: the drop does not go through dropActionFor(), nor its check
    // for URLs.
    bool taken = false;
    emit dropRequested(*event, &taken);
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace krel
