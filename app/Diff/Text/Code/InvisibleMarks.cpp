/*
 * Finds the blank characters and line end of one row and paints a small sign at each. Painting
 * takes the columns from the list of marks and their positions from the finished layout, so signs
 * follow tab stops and wrapping. Both must be given the same row text.
 */
#include "Diff/Text/Code/InvisibleMarks.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace krel {

namespace {

// A null result means the character gets no mark; marks() skips it.
QChar markFor(QChar c)
{
    switch (c.unicode()) {
    case u'\t':
        return u'»';
    case u' ':
    case 0x00A0:
        return u'·';
    default:
        return {};
    }
}

} // namespace

std::vector<InvisibleMarks::Mark> InvisibleMarks::marks(QStringView rowText, bool endsWithLineFeed)
{
    std::vector<Mark> result;
    for (qsizetype i = 0; i < rowText.size(); ++i)
        if (const QChar mark = markFor(rowText[i]); !mark.isNull())
            result.push_back({i, mark});
    // The text "a b" with a line feed gives marks at columns 1 and 3, the latter one past the last
    // character.
    if (endsWithLineFeed)
        result.push_back({rowText.size(), u'¶'});
    return result;
}

void InvisibleMarks::draw(QPainter& painter, const QTextLayout& layout, QStringView rowText, bool endsWithLineFeed,
                          QPointF origin, const QPalette& palette)
{
    painter.save();
    QFont font = QApplication::font();
    font.setPointSizeF(11);
    painter.setFont(font);
    painter.setPen(palette.color(QPalette::Disabled, QPalette::Text));
    for (const auto& [column, mark] : marks(rowText, endsWithLineFeed)) {
        // The line feed's column equals the text length, for which Qt returns the last line.
        const QTextLine line = layout.lineForTextPosition(int(column));
        if (!line.isValid())
            continue;
        const qreal x = origin.x() + line.cursorToX(int(column));
        painter.drawText(QPointF(x, origin.y() + line.y() + line.ascent()), QString(mark));
    }
    painter.restore();
}

} // namespace krel
