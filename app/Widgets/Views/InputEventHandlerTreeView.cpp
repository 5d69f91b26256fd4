/*
 * Reports presses on rows after QTreeView has handled them, but offers double clicks and keys to
 * the owner first. A taken key or a received double click never reaches the base class.
 */
#include "Widgets/Views/InputEventHandlerTreeView.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>

namespace krel {

InputEventHandlerTreeView::InputEventHandlerTreeView(QWidget* parent)
    : QTreeView(parent)
{
}

void InputEventHandlerTreeView::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so a rowPressed receiver already sees the selection this press
    // made.
    QTreeView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        emit rowPressed(index);
}

void InputEventHandlerTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && isSignalConnected(QMetaMethod::fromSignal(&InputEventHandlerTreeView::rowDoubleClicked))) {
        emit rowDoubleClicked(index);
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void InputEventHandlerTreeView::keyPressEvent(QKeyEvent* event)
{
    bool taken = false;
    emit keyPressed(event, &taken);
    if (taken)
        return;
    QTreeView::keyPressEvent(event);
}

} // namespace krel
