#include "Widgets/LineUnderMouse.h"

#include <QCursor>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace krel {

int lineNumberAt(const QString& text, qsizetype index)
{
    const qsizetype end = std::clamp<qsizetype>(index, 0, text.size());
    return int(QStringView(text).left(end).count(u'\n')) + 1;
}

std::optional<int> lineNumberUnderMouse(const QPlainTextEdit* view)
{
    if (!view || view->document()->isEmpty())
        return std::nullopt;
    const QPoint point = view->viewport()->mapFromGlobal(QCursor::pos());
    // The document keeps one block per line, so the block number is the line.
    return view->cursorForPosition(point).block().blockNumber() + 1;
}

} // namespace krel
