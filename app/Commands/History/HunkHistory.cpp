/*
 * Turns a text selection into the positions or line numbers that a history request needs, and
 * passes such a request on to FileHistory. Both range functions refuse an empty selection or one
 * that starts outside the text, and cut off one that runs past its end.
 */
#include "Commands/History/HunkHistory.h"

#include "Commands/History/FileHistory.h"
#include "Widgets/TextViews/LineUnderMouse.h"

#include <algorithm>

namespace krel::HunkHistory {

std::optional<std::pair<qsizetype, qsizetype>> selectedLineRange(const QString& text, qsizetype location,
                                                                 qsizetype length)
{
    if (length <= 0 || location < 0 || location >= text.size())
        return std::nullopt;
    // The last selected character: a selection that takes its line's break along stays on that line.
    return std::pair{location, std::min(location + length, text.size()) - 1};
}

std::optional<std::pair<int, int>> contentLineRange(const QString& text, qsizetype location, qsizetype length)
{
    if (length <= 0 || location < 0 || location >= text.size())
        return std::nullopt;
    const int first = lineNumberAt(text, location);
    QStringView selection = QStringView(text).mid(location, length);
    if (selection.endsWith(u'\n'))
        selection.chop(1);
    return std::pair{first, first + int(selection.count(u'\n'))};
}

void execute(SheetHost& host, const QString& path, int firstLine, int lastLine, const std::optional<Sha>& commit)
{
    if (lastLine < firstLine)
        return;
    FileHistory::execute(host, {FileHistoryMode::Hunk{path, firstLine, lastLine, commit}});
}

} // namespace krel::HunkHistory
