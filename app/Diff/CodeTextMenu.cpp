#include "Diff/CodeTextMenu.h"

#include "Diff/Text/CodeTextView.h"
#include "Widgets/MenuItemWithActionHandler.h"

#include <QMenu>
#include <QPointer>

void CodeTextMenu::appendCommonItems(QMenu& menu, CodeTextView* view)
{
    menu.addSeparator();
    // The line history window comes with the history views.
    menu.addAction(krel::makeMenuItem(QStringLiteral("History for Selected Lines"), false, {}, {}, &menu));
    menu.addSeparator();
    menu.addAction(krel::makeMenuItem(
        QStringLiteral("Copy"), true, QKeySequence(Qt::CTRL | Qt::Key_C),
        [view = QPointer(view)] {
            if (view)
                view->copy();
        },
        &menu));
}
