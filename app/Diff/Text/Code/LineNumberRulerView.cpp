/*
 * Paints right-aligned row numbers beside a code text view and keeps its own width in step with
 * the number of rows. The constructor caches digit glyphs, one digit width and the colours, which
 * painting then reuses. A flag marks the width as stale; the next update works it out again and
 * passes a changed value to the text view. Row positions and the scroll offset are read from the
 * text view at each paint, so none are stored here.
 */
#include "Diff/Text/Code/LineNumberRulerView.h"

#include "Appearance/Theme.h"
#include "Diff/Text/Code/CodeTextView.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace krel {

LineNumberRulerView::LineNumberRulerView(CodeTextView* textView)
    : QWidget(textView)
    , textView_(textView)
{
    // Qt no longer clears the background with this set, so paintEvent must fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    lineNumberFont_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    lineNumberFont_.setPointSizeF(9);
    rawFont_ = QRawFont::fromFont(lineNumberFont_);
    const QList<quint32> glyphs = rawFont_.glyphIndexesForString(QStringLiteral("0123456789"));
    for (qsizetype i = 0; i < glyphs.size() && i < 10; ++i)
        digitGlyphs_[size_t(i)] = glyphs[i];
    // The width of the 8 stands for every digit, which keeps columns aligned; 6 is used when the
    // font gives no advance.
    const QList<QPointF> advances = rawFont_.advancesForGlyphIndexes(QList<quint32>{digitGlyphs_[8]});
    charWidth_ = advances.isEmpty() ? 6 : advances.front().x();
    // A virtual call in a constructor runs this class's version, so a subclass with its own width
    // rule has to trigger it again later.
    updateRulerThickness();
    updateAppearanceColors();
}

void LineNumberRulerView::textDidChange()
{
    // Set before the update, which would otherwise return at once.
    needsUpdateRulerThickness_ = true;
    updateRulerThickness();
    update();
}

void LineNumberRulerView::updateAppearanceColors()
{
    const Theme& theme = Theme::shared();
    const QPalette& colors = palette();
    if (Theme::isDark(colors)) {
        backgroundColor_ = colors.color(QPalette::Window).darker(115);
        labelColor_ = theme.secondaryLabelColor.color(colors);
    } else {
        backgroundColor_ = colors.color(QPalette::Base);
        labelColor_ = theme.tertiaryLabelColor.color(colors);
    }
    update();
}

// Zero has one digit, and 1000 passes through 100 and 10 to 1, giving four.
int LineNumberRulerView::numberOfDigits(qint64 number)
{
    int digits = 1;
    for (; number >= 10; number /= 10)
        ++digits;
    return digits;
}

void LineNumberRulerView::setThickness(int thickness)
{
    // Stored first, so thickness() already gives the new value while the text view handles the
    // change.
    thickness_ = thickness;
    textView_->setRulerThickness(thickness);
}

void LineNumberRulerView::updateRulerThickness()
{
    if (!needsUpdateRulerThickness_)
        return;
    needsUpdateRulerThickness_ = false;
    const qint64 lines = textView_->rowCount() - 1;
    const int digits = std::max(numberOfDigits(lines), minNumberOfDigits);
    // With digits 6 wide, three need 6 * 3 + 3 * 4 = 30 and five need 42.
    const int thickness = int(std::ceil(std::max(charWidth_ * digits + 3 * lineNumberPadding, minVerticalThickness)));
    if (thickness != thickness_)
        setThickness(thickness);
}

void LineNumberRulerView::drawSeparator(QPainter& painter)
{
    painter.setPen(QPen(Theme::shared().separatorColor.color(palette()), 1));
    // Half a pixel in from the edge, so the one-pixel line falls on the last column.
    const qreal x = width() - 0.5;
    painter.drawLine(QPointF(x, 0), QPointF(x, height()));
}

void LineNumberRulerView::drawNumber(QPainter& painter, qint64 number, qreal right, qreal baseline) const
{
    const int digits = numberOfDigits(number);
    QList<quint32> glyphs(digits);
    QList<QPointF> positions(digits);
    // Filled from the last digit; the run itself goes left to right.
    for (int k = 0; k < digits; ++k, number /= 10) {
        // For 120 with right at 26 and digits 6 wide, 0 lands at x 20, 2 at 14 and 1 at 8.
        glyphs[digits - 1 - k] = digitGlyphs_[size_t(number % 10)];
        positions[digits - 1 - k] = QPointF(right - charWidth_ * (k + 1), baseline);
    }
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, 0), run);
}

void LineNumberRulerView::drawLineNumber(QPainter& painter, int row, qreal baseline)
{
    drawNumber(painter, row + 1, thickness_ - lineNumberPadding, baseline);
}

void LineNumberRulerView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The colours are cached from the palette and would stay those of the old one.
    if (event->type() == QEvent::PaletteChange)
        updateAppearanceColors();
}

void LineNumberRulerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor_);
    drawSeparator(painter);
    if (textView_->text().isEmpty())
        return;
    // Catches a width that was only flagged as stale; otherwise it returns straight away.
    updateRulerThickness();
    painter.setPen(labelColor_);
    // The scroll value serves as the document y of the ruler's upper edge, so subtracting it turns
    // row tops into widget coordinates. A row at 300 with the scroll at 290 starts at y 10.
    const qreal top = textView_->verticalScrollBar()->value();
    const int first = textView_->rowAt(top);
    const int last = textView_->rowAt(top + height());
    const qreal ascent = rawFont_.ascent();
    // Wrapped rows get their number on their first line only.
    for (int row = first; row <= last; ++row)
        drawLineNumber(painter, row, textView_->rowTop(row) - top + 3 + ascent);
}

} // namespace krel
