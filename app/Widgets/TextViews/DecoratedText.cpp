/*
 * Builds one-line texts with format ranges and draws them cut to a given width. The static
 * builders find the ranges of a subject prefix and of search matches, then applyAttributes()
 * merges them into pieces, with the search format last so that it wins. An empty format list marks
 * plain text, and both elided() and paint() then take a shorter path without a text layout. Ranges
 * are indexes into text_, so text and formats have to change together.
 */
#include "Widgets/TextViews/DecoratedText.h"

#include "Appearance/Theme.h"
#include "Widgets/TextViews/AttributedRanges.h"
#include "platform/Gui/DesignConsts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

namespace krel {

namespace {

const QString moreLinesMarker = QStringLiteral(" \u21A9");
const QString ellipsis = QStringLiteral("\u2026");

DecoratedText::Attributes makeAttributes(const QPalette& palette)
{
    const Theme& theme = Theme::shared();
    DecoratedText::Attributes attributes;
    attributes.subjectPrefix.setFont(krel::DesignConsts::monospacedDigitSemiboldFont());
    attributes.moreLinesMarker.setFont(krel::DesignConsts::smallSystemFont());
    attributes.moreLinesMarker.setForeground(theme.secondaryLabelColor.color(palette));
    attributes.searchMatch.setBackground(theme.revisionSearchHighlightingBackgroundColor.color(palette));
    attributes.searchMatch.setForeground(theme.revisionSearchHighlightingFontColor.color(palette));
    return attributes;
}

// The returned line refers to the layout's own data, so the layout must outlive it. Formats have
// to be set before this call to count in the measured width.
QTextLine layOut(QTextLayout& layout)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line;
}

} // namespace

const DecoratedText::Attributes& DecoratedText::attributes(const QPalette& palette)
{
    // One slot for light and one for dark, each filled on first use. Later palettes of the same
    // kind get the stored set, even if their colours differ, and the returned reference stays
    // valid.
    static std::optional<Attributes> sets[2];
    std::optional<Attributes>& set = sets[Theme::isDark(palette) ? 1 : 0];
    if (!set)
        set = makeAttributes(palette);
    return *set;
}

QList<DecoratedText::Range> DecoratedText::subjectPrefixRanges(const QString& subject)
{
    // "[ui] Fix" gives (0, 4), brackets included. A "[" that is never closed falls through to the
    // colon rule.
    if (subject.startsWith(u'[')) {
        const qsizetype close = subject.indexOf(u']');
        if (close >= 0)
            return { { 0, int(close + 1) } };
    }
    const qsizetype blank = subject.indexOf(u' ');
    if (blank <= 0)
        return {};
    // The colon must lie inside the first word and not at its start: "net: retry" gives (0, 3),
    // without the colon, while "fix bug: x" gives nothing, as its colon at 7 lies past the blank
    // at 3.
    const qsizetype colon = subject.indexOf(u':', 1);
    if (colon < 0 || colon >= blank)
        return {};
    return { { 0, int(colon) } };
}

QList<DecoratedText::Range> DecoratedText::searchMatchRanges(
    const QString& text, const std::optional<QString>& searchString)
{
    QList<Range> ranges;
    if (!searchString || searchString->isEmpty())
        return ranges;
    const qsizetype length = searchString->size();
    // Each search resumes after the previous match, which keeps the ranges sorted and apart as
    // applyAttributes() needs: "aa" in "aaaa" matches at 0 and 2, not at 1.
    for (qsizetype at = text.indexOf(*searchString, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(*searchString, at + length, Qt::CaseInsensitive))
        ranges.append({ int(at), int(length) });
    return ranges;
}

DecoratedText DecoratedText::highlighted(
    const QString& text, const std::optional<QString>& searchString, const QPalette& palette)
{
    DecoratedText result(text);
    const QList<Range> matches = searchMatchRanges(text, searchString);
    if (!matches.isEmpty())
        result.formats_ = applyAttributes({ { matches, attributes(palette).searchMatch } }, int(text.size()));
    return result;
}

DecoratedText DecoratedText::commitSubject(
    const QString& subject, const std::optional<QString>& searchString, bool hasMoreLines, const QPalette& palette)
{
    const QList<Range> prefix = subjectPrefixRanges(subject);
    const QList<Range> matches = searchMatchRanges(subject, searchString);
    // Leaves the formats empty, so the subject stays on the plain path when drawn.
    if (prefix.isEmpty() && matches.isEmpty() && !hasMoreLines)
        return DecoratedText(subject);
    const Attributes& set = attributes(palette);
    DecoratedText result(subject);
    result.formats_
        = applyAttributes({ { prefix, set.subjectPrefix }, { matches, set.searchMatch } }, int(subject.size()));
    if (hasMoreLines) {
        // The marker starts where the subject ends, outside the length given to applyAttributes(),
        // so neither prefix nor match formats reach it.
        result.formats_.append({ int(subject.size()), int(moreLinesMarker.size()), set.moreLinesMarker });
        result.text_ += moreLinesMarker;
    }
    return result;
}

void DecoratedText::highlightMatches(const std::optional<QString>& searchString, const QPalette& palette)
{
    const QList<Range> matches = searchMatchRanges(text_, searchString);
    if (matches.isEmpty())
        return;
    // A list holds a single format, so every existing range becomes a list of its own. The matches
    // go in last to win over them.
    QList<AttributedRanges> lists;
    for (const auto& range : std::as_const(formats_))
        lists.append({ { { range.start, range.length } }, range.format });
    lists.append({ matches, attributes(palette).searchMatch });
    formats_ = applyAttributes(lists, int(text_.size()));
}

DecoratedText DecoratedText::elided(qreal width, const QFont& font) const
{
    if (formats_.isEmpty()) {
        const QString text = QFontMetricsF(font).elidedText(text_, Qt::ElideRight, width);
        return DecoratedText(text);
    }
    // Formats may bring their own fonts, such as the semibold prefix, so the width has to come
    // from a layout that knows them and not from the metrics of the base font.
    QTextLayout layout(text_, font);
    layout.setFormats(formats_);
    const QTextLine line = layOut(layout);
    if (line.naturalTextWidth() <= width)
        return *this;
    // Cut before the first character that does not fit beside the ellipsis.
    const qreal room = width - QFontMetricsF(font).horizontalAdvance(ellipsis);
    // When not even the ellipsis fits, the cut is 0 and the ellipsis alone remains.
    const int cut = room > 0 ? line.xToCursor(room, QTextLine::CursorOnCharacter) : 0;
    DecoratedText result(text_.left(cut) + ellipsis);
    // Ranges beyond the cut are dropped and one that crosses it is shortened: (5, 10) with a cut
    // at 8 becomes (5, 3). The ellipsis sits at the cut and so gets no format.
    for (const auto& range : formats_)
        if (range.start < cut)
            result.formats_.append({ range.start, std::min(range.length, cut - range.start), range.format });
    return result;
}

void DecoratedText::paint(QPainter& painter, const QRect& rect, const QFont& font, const QColor& color) const
{
    const DecoratedText shown = elided(rect.width(), font);
    painter.save();
    // Intersecting keeps a clip the caller has already set.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(color);
    if (shown.formats_.isEmpty()) {
        painter.drawText(rect, Qt::AlignVCenter | Qt::AlignLeft, shown.text_);
    } else {
        QTextLayout layout(shown.text_, font);
        layout.setFormats(shown.formats_);
        const QTextLine line = layOut(layout);
        // Half of the spare height goes above the line: a 14 high line in a 20 high rect starts 3
        // below its top.
        layout.draw(&painter, QPointF(rect.left(), rect.top() + (rect.height() - line.height()) / 2));
    }
    painter.restore();
}

} // namespace krel
