/*
 * Draws the gutter of a diff: old and new line numbers, a separator and an optional column of
 * change marks. Its width depends on the digits, the mode and the mark preference, so a change of
 * mode or preference raises the thickness flag, recomputes the width and repaints. For each row,
 * labels() decides what is shown and drawLineNumber() where it goes.
 */
#include "Diff/Text/DiffLineNumberRulerView.h"

#include "Appearance/Theme.h"
#include "Diff/DiffDisplayEvents.h"
#include "Diff/Text/DiffTextView.h"
#include "platform/UserDefaults.h"

#include <QGlyphRun>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace krel {

namespace {

constexpr qreal markColumnWidth = 10;

} // namespace

DiffLineNumberRulerView::DiffLineNumberRulerView(DiffTextView* textView)
    : LineNumberRulerView(textView)
    , diffTextView_(textView)
{
    // The order matters: drawMark takes index 0 for minus and 1 for plus. The loop's bound covers
    // a font that returns fewer glyphs.
    const QList<quint32> glyphs = rawFont().glyphIndexesForString(QStringLiteral("-+"));
    for (qsizetype i = 0; i < glyphs.size() && i < 2; ++i)
        diffGlyphs_[size_t(i)] = glyphs[i];
    showChangeMarks_ = krel::UserDefaults::standard().value(krel::PreferenceKey::diffShowChangeMarks);
    // Set before the thickness is computed, which includes this column.
    diffColumnWidth_ = showChangeMarks_ ? markColumnWidth : 0;
    setNeedsUpdateRulerThickness();
    updateRulerThickness();
    connect(&DiffDisplayEvents::shared(), &DiffDisplayEvents::diffShowChangeMarksChanged, this,
            &DiffLineNumberRulerView::updateChangeMarks);
}

void DiffLineNumberRulerView::setMode(DiffViewMode mode)
{
    mode_ = mode;
    setNeedsUpdateRulerThickness();
    updateRulerThickness();
    update();
}

void DiffLineNumberRulerView::updateChangeMarks()
{
    showChangeMarks_ = krel::UserDefaults::standard().value(krel::PreferenceKey::diffShowChangeMarks);
    diffColumnWidth_ = showChangeMarks_ ? markColumnWidth : 0;
    // Without the flag, updateRulerThickness returns at once and the old width stays.
    setNeedsUpdateRulerThickness();
    updateRulerThickness();
    update();
}

void DiffLineNumberRulerView::updateRulerThickness()
{
    if (!needsUpdateRulerThickness())
        return;
    clearNeedsUpdateRulerThickness();
    // Split mode holds two number columns, hence twice the digits. With 4 digits, characters 7
    // wide, a padding of 5 and marks on, 7 * 8 + 15 + 10 gives 81, unless the minimum is larger.
    int digits = std::max(diffTextView_->lineNumbers().maxDigits(), minNumberOfDigits);
    if (mode_ == DiffViewMode::split)
        digits *= 2;
    const int thickness = int(std::ceil(
        std::max(charWidth() * digits + 3 * lineNumberPadding + diffColumnWidth_, minVerticalThickness)));
    // Leaves before the horizontal scroll position is reset, so the text jumps back to its left
    // edge only when the width really changes.
    if (thickness == this->thickness())
        return;
    setThickness(thickness);
    diffTextView_->horizontalScrollBar()->setValue(0);
}

void DiffLineNumberRulerView::drawSeparator(QPainter& painter)
{
    painter.setPen(QPen(Theme::shared().separatorColor.color(palette()), 1));
    // The line stands left of the mark column; the half pixel keeps it on a single pixel column.
    const qreal x = width() - 0.5 - (showChangeMarks_ ? markColumnWidth : 0);
    painter.drawLine(QPointF(x, 0), QPointF(x, height()));
}

void DiffLineNumberRulerView::drawMark(QPainter& painter, int which, qreal baseline) const
{
    QRawFont font = rawFont();
    // Only the size differs from the font the glyph indexes were looked up in, so they stay valid.
    font.setPixelSize(which == 0 ? 13 : 10);
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes({diffGlyphs_[size_t(which)]});
    run.setPositions({QPointF(thickness() - diffColumnPadding - lineNumberPadding, baseline)});
    painter.drawGlyphRun(QPointF(0, 0), run);
}

DiffLineNumberRulerView::RowLabels DiffLineNumberRulerView::labels(int row) const
{
    const auto& rows = diffTextView_->lineNumbers().visualLines();
    if (row < 0 || size_t(row) >= rows.size())
        return {};
    const auto& src = rows[size_t(row)].src;
    const auto& dst = rows[size_t(row)].dst;
    RowLabels labels;
    switch (mode_) {
    case DiffViewMode::sideBySideOld:
        // A row without a line on this side stays blank, without number or mark.
        if (!src)
            return {};
        labels.oldNumber = src;
        break;
    case DiffViewMode::sideBySideNew:
        if (!dst)
            return {};
        labels.newNumber = dst;
        break;
    case DiffViewMode::split:
        labels.oldNumber = src;
        labels.newNumber = dst;
        break;
    }
    // Exactly one number means the line exists in one version only; rows with both or neither get
    // no mark.
    if (showChangeMarks_ && bool(src) != bool(dst))
        labels.mark = src ? u'-' : u'+';
    return labels;
}

void DiffLineNumberRulerView::drawLineNumber(QPainter& painter, int row, qreal baseline)
{
    const RowLabels shown = labels(row);
    const qreal thickness = this->thickness();
    // Digits end `lineNumberPadding` left of their column's edge.
    const qreal right = thickness - diffColumnWidth_ - lineNumberPadding;
    if (mode_ == DiffViewMode::split) {
        // In a gutter 81 wide with a mark column of 10 and a padding of 5, old numbers end at 81 -
        // 44.5 - 5 = 31.5 and new ones at 66.
        if (shown.oldNumber)
            drawNumber(painter, *shown.oldNumber,
                       thickness - (thickness / 2 + diffColumnWidth_ / 2 - 1) - lineNumberPadding, baseline);
        if (shown.newNumber)
            drawNumber(painter, *shown.newNumber, right, baseline);
    } else if (const auto number = shown.oldNumber ? shown.oldNumber : shown.newNumber) {
        drawNumber(painter, *number, right, baseline);
    }
    if (shown.mark)
        drawMark(painter, *shown.mark == u'-' ? 0 : 1, baseline);
}

} // namespace krel
