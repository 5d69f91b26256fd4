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
                                     std::optional<std::pair<int, int>> selectedLines)
{
    menu.addSeparator();
    if (lineUnderMouse)
        krel::OpenFileInExternalEditor::addMenuItems(&menu, krel::CommandSupport::hostOf(file.controller), file.path,
                                                     *lineUnderMouse);
    menu.addSeparator();
    const QString lines = selectedLines ? QStringLiteral("%1-%2").arg(selectedLines->first).arg(selectedLines->second)
                                        : QString();
    krel::addCommandItem(&menu, QStringLiteral("History for Selected Lines"), file.controller,
                         {"HunkHistory", "execute",
                          krel::describeArguments(file.path, lines, file.commit ? file.commit->hexString() : QString())},
                         [path = file.path, commit = file.commit, selectedLines](krel::RepositoryController* tab) {
                             if (selectedLines)
                                 krel::HunkHistory::execute(krel::CommandSupport::hostOf(tab), path,
                                                            selectedLines->first, selectedLines->second, commit);
                         },
                         {}, selectedLines.has_value());
    menu.addSeparator();
    krel::addPlainItem(
        &menu, QStringLiteral("Copy"),
        [view = QPointer(view)] {
            if (view)
                view->copy();
        },
        QKeySequence(Qt::CTRL | Qt::Key_C));
}

std::optional<qsizetype> CodeTextMenu::characterUnderMouse(const CodeTextView& view)
{
    if (view.text().isEmpty())
        return std::nullopt;
    const QPointF point = view.documentPoint(view.viewport()->mapFromGlobal(QCursor::pos()));
    return view.characterAt(point);
}

} // namespace krel
