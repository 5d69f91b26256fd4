#include "Commands/History/HunkHistory.h"

#include "Commands/History/FileHistory.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "Widgets/LineUnderMouse.h"

#include <QMenu>
#include <QPointer>

namespace krel {

std::optional<std::pair<qsizetype, qsizetype>> HunkHistory::selectedLineRange(const QString& text, qsizetype location,
                                                                             qsizetype length)
{
    if (length <= 0 || text.isEmpty())
        return std::nullopt;
    qsizetype end = location + length;
    const qsizetype probe = end >= text.size() ? text.size() - 1 : end;
    if (text.at(probe) == u'\n')
        end = location + length - 1;
    return std::pair{location, std::max(location, end)};
}

std::optional<std::pair<int, int>> HunkHistory::contentLineRange(const QString& text, qsizetype location,
                                                                 qsizetype length)
{
    if (length <= 0 || location < 0 || location >= text.size())
        return std::nullopt;
    const int first = lineNumberAt(text, location);
    QStringView selection = QStringView(text).mid(location, length);
    if (selection.endsWith(u'\n'))
        selection.chop(1);
    return std::pair{first, first + int(selection.count(u'\n'))};
}

void HunkHistory::execute(RepositoryController* controller, const QString& path, int firstLine, int lastLine) const
{
    if (lastLine < firstLine)
        return;
    shared<FileHistory>().execute(controller, {FileHistoryMode::Hunk{path, firstLine, lastLine}});
}

void HunkHistory::addMenuItems(QMenu* menu, RepositoryController* controller, const QString& path, const QString& text,
                               qsizetype location, qsizetype length) const
{
    if (!menu)
        return;
    const auto range = contentLineRange(text, location, length);
    menu->addSeparator();
    QPointer<RepositoryController> target(controller);
    QAction* item = menu->addAction(QObject::tr("History for Selected Lines"), menu, [this, target, path, range] {
        if (target && range)
            execute(target, path, range->first, range->second);
    });
    item->setEnabled(range.has_value());
    menu->addSeparator();
}

} // namespace krel
