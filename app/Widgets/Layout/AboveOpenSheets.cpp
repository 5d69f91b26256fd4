#include "Widgets/Layout/AboveOpenSheets.h"

#include <QApplication>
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

} // namespace krel
