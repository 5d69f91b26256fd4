/*
 * Paints marks for whitespace and the line feed at the places a finished text layout gives their
 * characters. The painter's font and pen are put back afterwards.
 */
#include "Diff/Text/InvisibleMarks.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace {

QChar markFor(QChar c)
{
    switch (c.unicode()) {
    case u'\t':
        return u'»';
    case u' ':
    case 0x00A0:
        return u'·';
    default:
        // A null character means no mark, which draw tests for.
        return {};
    }
}

void drawMark(QPainter& painter, const QTextLine& line, int column, QChar mark, QPointF origin)
{
    const qreal x = origin.x() + line.cursorToX(column);
    painter.drawText(QPointF(x, origin.y() + line.y() + line.ascent()), QString(mark));
}

} // namespace

void InvisibleMarks::draw(QPainter& painter, const QTextLayout& layout, QStringView rowText, bool endsWithLineFeed,
                          QPointF origin, const QPalette& palette)
{
    painter.save();
    QFont font = QApplication::font();
    font.setPointSizeF(11);
    painter.setFont(font);
    painter.setPen(palette.color(QPalette::Disabled, QPalette::Text));
    for (qsizetype i = 0; i < rowText.size(); ++i) {
        const QChar mark = markFor(rowText[i]);
        // The line is looked up for each character because a wrapped row has several, each with
        // its own height.
        if (!mark.isNull())
            drawMark(painter, layout.lineForTextPosition(int(i)), int(i), mark, origin);
    }
    // The line feed is not among the characters walked above, so its mark goes just after the last
    // one, at column 0 in an empty row. A layout without lines has no last line to ask for.
    if (endsWithLineFeed && layout.lineCount() > 0)
        drawMark(painter, layout.lineAt(layout.lineCount() - 1), int(rowText.size()), u'¶', origin);
    painter.restore();
}
