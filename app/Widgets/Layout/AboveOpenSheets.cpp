/*
 * Picks the widget a new sheet or alert goes over by walking up the parents of the active modal
 * widget or window.
 */
#include "Widgets/Layout/AboveOpenSheets.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace krel {

QWidget* aboveOpenSheets(QWidget* target)
{
    QWidget* modal = QApplication::activeModalWidget();
    for (QWidget* ancestor = modal; ancestor && target; ancestor = ancestor->parentWidget())
        if (ancestor == target->window())
            return modal;
    return target;
}

QWidget* overWindowAskedFrom(QWidget* target)
{
    QWidget* active = QApplication::activeWindow();
    if (!target || !active || active == target->window() || qobject_cast<QDialog*>(active))
        return target;
    // Compared with target itself, not its window: an active window parented to another widget
    // there does not count.
    for (QWidget* ancestor = active->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (ancestor == target)
            return active;
    return target;
}

} // namespace krel
