/*
 * Gives the owner first refusal of mouse and key events; whatever it does not take goes on to the
 * table's normal handling.
 */
#include "Widgets/InputEventHandlerTableView.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>

InputEventHandlerTableView::InputEventHandlerTableView(QWidget* parent)
    : QTableView(parent)
{
}

void InputEventHandlerTableView::mousePressEvent(QMouseEvent* event)
{
    // The row is -1 below the last one, so presses on empty space stay with the table.
    const int row = rowAt(event->position().toPoint().y());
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
    // Returning true consumes the key; false lets the table navigate as usual.
    if (onKeyDown && onKeyDown(event))
        return;
    QTableView::keyPressEvent(event);
}

bool InputEventHandlerTableView::event(QEvent* event)
{
    // Qt sends this event before it matches shortcuts. Accepting it suppresses the shortcut, and
    // the same press then arrives as an ordinary key press.
    if (event->type() == QEvent::ShortcutOverride && onPerformKeyEquivalent
        && onPerformKeyEquivalent(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QTableView::event(event);
}
