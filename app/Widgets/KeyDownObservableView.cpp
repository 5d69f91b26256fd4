/*
 * Catches the shortcut override events that travel up from a focused child and lets the handler
 * claim them before shortcuts are matched.
 */
#include "Widgets/KeyDownObservableView.h"

#include <QApplication>
#include <QKeyEvent>

KeyDownObservableView::KeyDownObservableView(QWidget* parent)
    : QWidget(parent)
{
}

bool KeyDownObservableView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && handleKeyDown) {
        QWidget* focus = window()->focusWidget();
        // Focus on the container itself does not count, only on a descendant.
        if (focus && focus != this && isAncestorOf(focus) && handleKeyDown(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}
