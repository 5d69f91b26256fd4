/*
 * Fills the shared lower part of a code view's context menu and finds the character under the
 * pointer. The items' actions run later than the code that adds them, so they work from values
 * captured while the menu is built.
 */
#include "Diff/Text/Code/CodeTextMenu.h"

#include "Commands/CommandSupport.h"
#include "Commands/History/HunkHistory.h"
#include "Commands/MenuCommand.h"
#include "Commands/Tools/OpenFileInExternalEditor.h"
#include "Diff/Text/Code/CodeTextView.h"
#include "RepositoryTab/RepositoryController.h"

#include <QCursor>
#include <QMenu>
#include <QPointer>

namespace krel {

void CodeTextMenu::appendCommonItems(QMenu& menu, CodeTextView* view, const ShownFile& file,
                                     std::optional<int> lineUnderMouse,
                                     const std::optional<FileHistoryMode::Hunk>& selectedLines)
{
    menu.addSeparator();
    if (lineUnderMouse)
        krel::OpenFileInExternalEditor::addMenuItems(&menu, krel::CommandSupport::hostOf(file.controller), file.path,
                                                     *lineUnderMouse);
    menu.addSeparator();
    // Without selected lines, a hunk that holds only the path takes their place, so the command
    // can still be described; the item is then disabled.
    const auto hunk = selectedLines.value_or(FileHistoryMode::Hunk{file.path});
    const QString lines = selectedLines ? QStringLiteral("%1-%2").arg(hunk.firstLine).arg(hunk.lastLine) : QString();
    krel::addCommandItem(&menu, QStringLiteral("History for Selected Lines"), file.controller,
                         {"HunkHistory", "execute",
                          krel::describeArguments(hunk.path, lines, hunk.commit ? hunk.commit->hexString() : QString())},
                         [selectedLines](krel::RepositoryController* tab) {
                             if (selectedLines)
                                 krel::HunkHistory::execute(krel::CommandSupport::hostOf(tab), selectedLines->path,
                                                            selectedLines->firstLine, selectedLines->lastLine,
                                                            selectedLines->commit);
                         },
                         {}, selectedLines.has_value());
    menu.addSeparator();
    krel::addPlainItem(
        &menu, QStringLiteral("Copy"),
        [view = QPointer(view)] {
            // The QPointer turns null if the view is destroyed before the item is chosen.
            if (view)
                view->copy();
        },
        QKeySequence(Qt::CTRL | Qt::Key_C));
}

std::optional<qsizetype> CodeTextMenu::characterUnderMouse(const CodeTextView& view)
{
    if (view.text().isEmpty())
        return std::nullopt;
    // Reads the pointer from QCursor, so a caller needs no mouse event. A point outside the text
    // gives the nearest position in the nearest row.
    const QPointF point = view.documentPoint(view.viewport()->mapFromGlobal(QCursor::pos()));
    return view.characterAt(point);
}

} // namespace krel
