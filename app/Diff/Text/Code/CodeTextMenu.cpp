#include "Diff/Text/Code/CodeTextMenu.h"

#include "Commands/CommandSupport.h"
#include "Commands/History/HunkHistory.h"
#include "Commands/Tools/OpenFileInExternalEditor.h"
#include "Diff/Text/Code/CodeTextView.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"

#include <QCursor>
#include <QMenu>
#include <QPointer>

namespace krel {

void CodeTextMenu::appendCommonItems(QMenu& menu, CodeTextView* view, const ShownFile& file,
                                     std::optional<int> lineUnderMouse,
                                     std::optional<std::pair<int, int>> selectedLines)
{
    menu.addSeparator();
    if (lineUnderMouse)
        krel::OpenFileInExternalEditor::addMenuItems(&menu, krel::CommandSupport::hostOf(file.controller), file.path,
                                                     *lineUnderMouse);
    menu.addSeparator();
    menu.addAction(krel::makeMenuItem(
        QStringLiteral("History for Selected Lines"), selectedLines.has_value(), {},
        [controller = QPointer(file.controller), path = file.path, commit = file.commit, selectedLines] {
            if (controller && selectedLines)
                krel::HunkHistory::execute(krel::CommandSupport::hostOf(controller), path, selectedLines->first,
                                           selectedLines->second, commit);
        },
        &menu));
    menu.addSeparator();
    menu.addAction(krel::makeMenuItem(
        QStringLiteral("Copy"), true, QKeySequence(Qt::CTRL | Qt::Key_C),
        [view = QPointer(view)] {
            if (view)
                view->copy();
        },
        &menu));
}

std::optional<qsizetype> CodeTextMenu::characterUnderMouse(const CodeTextView& view)
{
    if (view.text().isEmpty())
        return std::nullopt;
    const QPointF point = view.documentPoint(view.viewport()->mapFromGlobal(QCursor::pos()));
    return view.characterAt(point);
}

} // namespace krel
