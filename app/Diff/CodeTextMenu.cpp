/*
 * Builds the shared items of code context menus and finds the line under the mouse, taking the
 * pointer from screen to viewport to document coordinates and from there to a character and its
 * line.
 */
#include "Diff/CodeTextMenu.h"

#include "Diff/Text/CodeTextView.h"
#include "Widgets/LineUnderMouse.h"
#include "Widgets/MenuItemWithActionHandler.h"

#include <QCursor>
#include <QMenu>
#include <QPointer>

void CodeTextMenu::appendCommonItems(QMenu& menu, CodeTextView* view, std::function<void()> lineHistory)
{
    menu.addSeparator();
    // Read before the handler is moved away below; afterwards it could no longer tell whether
    // there was one.
    const bool selected = bool(lineHistory);
    menu.addAction(
        krel::makeMenuItem(QStringLiteral("History for Selected Lines"), selected, {}, std::move(lineHistory), &menu));
    menu.addSeparator();
    menu.addAction(krel::makeMenuItem(
        QStringLiteral("Copy"), true, QKeySequence(Qt::CTRL | Qt::Key_C),
        [view = QPointer(view)] {
            // The view may be deleted while the menu is still open.
            if (view)
                view->copy();
        },
        &menu));
}

std::optional<int> CodeTextMenu::lineNumberUnderMouse(const CodeTextView& view)
{
    if (view.text().isEmpty())
        return std::nullopt;
    const QPointF point = view.documentPoint(view.viewport()->mapFromGlobal(QCursor::pos()));
    return krel::lineNumberAt(view.text(), view.characterAt(point));
}
