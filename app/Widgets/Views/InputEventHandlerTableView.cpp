/*
 * Offers each click, double click and key to the table's owner before QTableView's own handling.
 * Mouse events are diverted when they hit a row and the matching signal has a receiver; keys are
 * diverted when a receiver sets the flag.
 */
#include "Widgets/Views/InputEventHandlerTableView.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>

namespace krel {

InputEventHandlerTableView::InputEventHandlerTableView(QWidget* parent)
    : QTableView(parent)
{
}

void InputEventHandlerTableView::mousePressEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint().y());
    // rowAt gives -1 below the last row, so clicks on empty space still reach the base class.
    if (row >= 0 && isSignalConnected(QMetaMethod::fromSignal(&InputEventHandlerTableView::rowPressed))) {
        emit rowPressed(event, row);
        return;
    }
    QTableView::mousePressEvent(event);
}

void InputEventHandlerTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint().y());
    if (row >= 0 && isSignalConnected(QMetaMethod::fromSignal(&InputEventHandlerTableView::rowDoubleClicked))) {
        emit rowDoubleClicked(event, row);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void InputEventHandlerTableView::keyPressEvent(QKeyEvent* event)
{
    bool taken = false;
    emit keyPressed(event, &taken);
    if (taken)
        return;
    QTableView::keyPressEvent(event);
}

} // namespace krel
