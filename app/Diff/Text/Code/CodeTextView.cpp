/*
 * Shows a text row by row in a scroll area, with selection, colour ranges, find matches and
 * optional wrapping. rowStarts_, the offset of each row's first character, is the base for turning
 * positions into rows and points and back. Row layouts are made when needed and cached, and the
 * tops of wrapped rows are kept in rowTops_. After a change of text, font or wrapping, the layouts
 * are dropped first, then the row tops rebuilt, then the scroll ranges, as each step reads the one
 * before. Mouse, keyboard and callers change the selection through moveSelection, which repaints
 * and notifies. setup() has to follow construction for the view to get its ruler.
 */
#include "Diff/Text/Code/CodeTextView.h"

#include "Appearance/Theme.h"
#include "Diff/Text/Code/CodeFindBar.h"
#include "Diff/Text/Code/CodeTextAccessible.h"
#include "Diff/Text/Code/InvisibleMarks.h"
#include "Diff/Text/Code/LineNumberRulerView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace krel {

namespace {

// Room between the ruler and the text.
constexpr qreal textInset = 4;
// Enough for any unwrapped row; QTextLine wants a width.
constexpr qreal unwrappedLineWidth = 1e7;
// Rows kept laid out; scrolling far drops them all at once.
constexpr size_t layoutCacheLimit = 4096;

// The first range that may touch `position`: ranges are sorted by start and none is longer
// than `longest`.
template <class Ranges, class Start>
auto firstCandidate(const Ranges& ranges, qsizetype position, qsizetype longest, Start start)
{
    // With a longest range of 10 and position 50, the search starts at 40: a range that starts at
    // 39 has ended by 49. Callers walk on from there until the starts pass their position. A
    // longest value that is too large only makes that walk longer; one too small would miss
    // ranges.
    return std::lower_bound(ranges.begin(), ranges.end(), position - longest,
                            [&](const auto& range, qsizetype at) { return start(range) < at; });
}

} // namespace

CodeTextView::CodeTextView(QWidget* parent)
    : QAbstractScrollArea(parent)
    , font_(QFontDatabase::systemFont(QFontDatabase::FixedFont))
{
    installCodeTextAccessible();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // Every paint fills its area, which lets scrolling move pixels instead of painting them.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Even an empty text has one row, so clamping a row to rowCount() - 1 never gets a negative
    // upper bound.
    rowStarts_ = {0};
    updateMetrics();
}

CodeTextView::~CodeTextView() = default;

void CodeTextView::setup()
{
    ruler_ = makeRuler();
    // A null ruler is allowed; the other methods test ruler_ before using it.
    if (ruler_) {
        ruler_->show();
        placeRuler();
    }
}

LineNumberRulerView* CodeTextView::makeRuler() { return new LineNumberRulerView(this); }

void CodeTextView::setContent(const QString& text, const QTextCharFormat& baseFormat,
                              QList<QTextLayout::FormatRange> formats)
{
    // The formats must be sorted by start, since lookups search them by halving. Temporary
    // foregrounds belong to the old text and are dropped.
    text_ = text;
    ++contentVersion_;
    baseFormat_ = baseFormat;
    // True when the base format names a font family and its font differs from the view's.
    // rowFormats then puts font_ into each format, as a format's own font would otherwise win over
    // the layout's.
    fontOverridesFormats_ = baseFormat.hasProperty(QTextFormat::FontFamilies) && baseFormat.font() != font_;
    formats_ = std::move(formats);
    longestFormat_ = 0;
    for (const auto& range : formats_)
        longestFormat_ = std::max(longestFormat_, qsizetype(range.length));
    foregrounds_.clear();
    longestForeground_ = 0;
    // Row 0 has to be there before scanRows, which looks up the row of its first character; the
    // width is reset because scanRows only raises it.
    rowStarts_.assign(1, 0);
    contentWidth_ = 0;
    scanRows(0, text_.size(), rowStarts_);
    contentDidChange();
}

void CodeTextView::spliceContent(qsizetype from, qsizetype removed, QStringView text,
                                 QList<QTextLayout::FormatRange> formats)
{
    // Replaces part of the text and adjusts rows, formats and colours instead of rebuilding them.
    // In "a\nb\nc", with rows at 0, 2 and 4, replacing the 2 characters at 2 by "x\ny\n" gives a
    // shift of 2: the row start 4 goes, the scan adds 4 and 6, and the rows are at 0, 2, 4 and 6.
    const qsizetype inserted = text.size();
    const qsizetype oldEnd = from + removed;
    const qsizetype shift = inserted - removed;
    const auto moved = [&](qsizetype start) { return start >= oldEnd ? start + shift : start; };
    // In place: a text of megabytes is not copied for a few rows.
    text_.replace(from, removed, text.data(), inserted);
    ++contentVersion_;

    // The starts after from, up to and including oldEnd, were made by line feeds in the removed
    // part. A start equal to from stays, because the line feed before it does.
    const auto firstGone = std::upper_bound(rowStarts_.begin(), rowStarts_.end(), from);
    const auto lastGone = std::upper_bound(firstGone, rowStarts_.end(), oldEnd);
    std::for_each(lastGone, rowStarts_.end(), [&](qsizetype& start) { start += shift; });
    std::vector<qsizetype> fresh;
    // Runs while the removed starts are still in rowStarts_. That does no harm, as the row of from
    // is found by the starts up to from, which the splice leaves alone.
    scanRows(from, from + inserted, fresh);
    rowStarts_.insert(rowStarts_.erase(firstGone, lastGone), fresh.begin(), fresh.end());

    // Formats lie within rows, so none crosses the edges of the splice.
    const auto byStart = [](const QTextLayout::FormatRange& range, qsizetype at) { return range.start < at; };
    // Formats that start in the removed part go, and those from oldEnd on are shifted. The new
    // ones are inserted as given, so they must be sorted and carry positions in the new text.
    const auto firstFormat = std::lower_bound(formats_.begin(), formats_.end(), from, byStart) - formats_.begin();
    const auto lastFormat = std::lower_bound(formats_.begin() + firstFormat, formats_.end(), oldEnd, byStart) - formats_.begin();
    for (qsizetype index = lastFormat; index < formats_.size(); ++index)
        formats_[index].start = int(moved(formats_[index].start));
    formats_.remove(firstFormat, lastFormat - firstFormat);
    // Only raised, never lowered, when the longest format is removed; the lookups stay right with
    // a value that is too large.
    for (const auto& range : formats)
        longestFormat_ = std::max(longestFormat_, qsizetype(range.length));
    formats_.insert(firstFormat, formats.size(), {});
    std::move(formats.begin(), formats.end(), formats_.begin() + firstFormat);

    // A colour over the splice (a comment around new blank rows) stretches with it.
    std::vector<ColoredRange> kept;
    // For 4 characters at 10 replaced by 6, a colour over 8 to 20 grows to 8 to 22, one over 8 to
    // 12 is cut to 8 to 10, and one over 12 to 20 keeps its tail as 16 to 22. One that starts at
    // 14 or later moves by 2.
    kept.reserve(foregrounds_.size());
    for (ColoredRange range : foregrounds_) {
        const qsizetype end = range.start + range.length;
        if (range.start < from && end > oldEnd)
            range.length += shift;
        else if (range.start < from && end > from)
            range.length = from - range.start;
        else if (range.start >= from && range.start < oldEnd)
            range = {from + inserted, end - oldEnd, range.color};
        else
            range.start = moved(range.start);
        // A colour wholly inside the removed part ends up with no length, or less than none, and
        // is left out.
        if (range.length > 0)
            kept.push_back(range);
        longestForeground_ = std::max(longestForeground_, range.length);
    }
    foregrounds_ = std::move(kept);
    contentDidChange();
}

void CodeTextView::scanRows(qsizetype from, qsizetype to, std::vector<qsizetype>& starts)
{
    // Appends the start of the row after each line feed in the range, and raises contentWidth_ to
    // an estimate that needs no layout. A tab counts as its own column plus tabColumns: with a tab
    // stop of 32 and characters 8 wide, "\tab" counts 3 + 4 = 7 columns. Where the estimate is too
    // small, paintEvent widens it.
    const qreal charWidth = QFontMetricsF(font_).horizontalAdvance(u'0');
    const qsizetype tabColumns = qsizetype(std::ceil(tabStop_ / charWidth));
    // Read before anything is appended, since starts may be rowStarts_ itself.
    qsizetype rowStart = rowStarts_[size_t(rowOfCharacter(from))];
    qsizetype widest = 0;
    qsizetype rowTabs = 0;
    for (qsizetype i = from; i < to; ++i) {
        const char16_t c = text_[i].unicode();
        if (c == u'\t') {
            ++rowTabs;
        } else if (c == u'\n') {
            widest = std::max(widest, i - rowStart + rowTabs * tabColumns);
            rowStart = i + 1;
            starts.push_back(rowStart);
            rowTabs = 0;
        }
    }
    widest = std::max(widest, to - rowStart + rowTabs * tabColumns);
    contentWidth_ = std::max(contentWidth_, qreal(widest) * charWidth + 2 * textInset);
}

void CodeTextView::contentDidChange()
{
    // The old offsets could lie past the end of the new text, and painting and copying index it by
    // them.
    anchor_ = cursor_ = 0;
    invalidateLayouts();
    updateRowTops();
    updateScrollBars();
    if (ruler_)
        ruler_->textDidChange();
    // An open bar searches the new text; with the bar closed, the old match positions would
    // highlight the wrong characters.
    if (findBar_ && findBar_->isOpen())
        findBar_->collectMatches();
    else
        findMatches_.clear();
    viewport()->update();
    notifyCodeTextContent(this);
}

QTextCharFormat CodeTextView::formatAt(qsizetype position) const
{
    // The first range that covers the position wins; outside all of them the base format holds.
    auto it = firstCandidate(formats_, position, longestFormat_, [](const auto& r) { return qsizetype(r.start); });
    for (; it != formats_.end() && it->start <= position; ++it)
        if (position < it->start + it->length)
            return it->format;
    return baseFormat_;
}

void CodeTextView::addTemporaryForegrounds(std::vector<ColoredRange> ranges)
{
    if (ranges.empty())
        return;
    for (const ColoredRange& range : ranges)
        longestForeground_ = std::max(longestForeground_, range.length);
    // Only the new ranges are sorted, then merged with the sorted old ones. Both steps are stable,
    // so of two ranges with the same start the one added later comes after and wins.
    const auto middle = foregrounds_.insert(foregrounds_.end(), ranges.begin(), ranges.end());
    auto byStart = [](const ColoredRange& a, const ColoredRange& b) { return a.start < b.start; };
    std::stable_sort(middle, foregrounds_.end(), byStart);
    std::inplace_merge(foregrounds_.begin(), middle, foregrounds_.end(), byStart);
    invalidateLayouts();
    viewport()->update();
}

void CodeTextView::removeTemporaryForegrounds()
{
    // Stands before the early return, so the version moves even when there is no colour to remove.
    ++contentVersion_;
    if (foregrounds_.empty())
        return;
    foregrounds_.clear();
    longestForeground_ = 0;
    invalidateLayouts();
    viewport()->update();
}

std::optional<QColor> CodeTextView::temporaryForegroundAt(qsizetype position) const
{
    std::optional<QColor> found;
    auto it = firstCandidate(foregrounds_, position, longestForeground_, [](const auto& r) { return r.start; });
    for (; it != foregrounds_.end() && it->start <= position; ++it)
        if (position < it->start + it->length)
            found = it->color; // the last one laid over wins
    return found;
}

void CodeTextView::setTextFont(const QFont& font)
{
    font_ = font;
    fontOverridesFormats_ = baseFormat_.hasProperty(QTextFormat::FontFamilies) && baseFormat_.font() != font_;
    // Has to come before the row tops, which are sums of the line height set here.
    updateMetrics();
    invalidateLayouts();
    updateRowTops();
    updateScrollBars();
    viewport()->update();
}

void CodeTextView::setTabStopDistance(qreal distance)
{
    tabStop_ = distance;
    invalidateLayouts();
    updateRowTops();
    viewport()->update();
}

void CodeTextView::setWordWrap(bool wrap)
{
    if (wordWrap_ == wrap)
        return;
    wordWrap_ = wrap;
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    invalidateLayouts();
    updateRowTops();
    updateScrollBars();
    viewport()->update();
    if (ruler_)
        ruler_->update();
}

void CodeTextView::setShowsInvisibles(bool show)
{
    showsInvisibles_ = show;
    viewport()->update();
}

void CodeTextView::setRulerThickness(int thickness)
{
    if (rulerThickness_ == thickness)
        return;
    rulerThickness_ = thickness;
    updateViewportMargins();
}

void CodeTextView::updateViewportMargins()
{
    // The find bar and the ruler live in the margins around the viewport: the bar above, over the
    // full width, the ruler on the left.
    const bool barShown = findBar_ && findBar_->isOpen();
    const int barHeight = barShown ? findBar_->sizeHint().height() : 0;
    setViewportMargins(rulerThickness_, barHeight, 0, 0);
    if (barShown) {
        const QRect area = contentsRect();
        findBar_->setGeometry(area.left(), area.top(), area.width(), barHeight);
    }
    // Comes last, because the ruler is placed by the viewport's geometry, which the new margins
    // have just changed.
    placeRuler();
}

void CodeTextView::placeRuler()
{
    if (!ruler_)
        return;
    const QRect area = viewport()->geometry();
    ruler_->setGeometry(area.left() - rulerThickness_, area.top(), rulerThickness_, area.height());
}

qsizetype CodeTextView::rowLength(int row) const
{
    // The line feed is not counted: "ab\ncd" has rows at 0 and 3, so row 0 is 3 - 1 - 0 = 2 long.
    // The last row runs to the end of the text.
    const size_t next = size_t(row) + 1;
    return (next < rowStarts_.size() ? rowStarts_[next] - 1 : text_.size()) - rowStarts_[size_t(row)];
}

int CodeTextView::rowOfCharacter(qsizetype position) const
{
    // A line feed belongs to the row it ends. With rows at 0 and 3, position 2 is in row 0 and
    // position 3 in row 1; the end of the text is in the last row, and a negative position gives
    // row 0.
    const auto it = std::upper_bound(rowStarts_.begin(), rowStarts_.end(), position);
    return std::max(0, int(it - rowStarts_.begin()) - 1);
}

qreal CodeTextView::rowTop(int row) const { return wordWrap_ ? rowTops_[size_t(row)] : row * lineHeight_; }

qreal CodeTextView::rowHeight(int row) const
{
    // rowTops_ has one entry more than there are rows, the bottom of the last one, so that row + 1
    // is valid here for each row.
    return wordWrap_ ? rowTops_[size_t(row) + 1] - rowTops_[size_t(row)] : lineHeight_;
}

qreal CodeTextView::contentHeight() const { return wordWrap_ ? rowTops_.back() : rowCount() * lineHeight_; }

int CodeTextView::rowAt(qreal y) const
{
    int row = 0;
    if (wordWrap_)
        row = int(std::upper_bound(rowTops_.begin(), rowTops_.end(), y) - rowTops_.begin()) - 1;
    else
        row = int(std::floor(y / lineHeight_));
    // A point above the first row or below the last one counts as in that row.
    return std::clamp(row, 0, rowCount() - 1);
}

std::optional<qreal> CodeTextView::lineTop(qsizetype position) const
{
    if (position < 0 || position > text_.size())
        return std::nullopt;
    const int row = rowOfCharacter(position);
    // Without wrapping a row is one line, so its top is known without laying it out.
    if (!wordWrap_)
        return rowTop(row);
    const QTextLine line = rowLayout(row).lineForTextPosition(int(position - rowStart(row)));
    return rowTop(row) + (line.isValid() ? line.lineNumber() * lineHeight_ : 0);
}

QPointF CodeTextView::characterPoint(qsizetype position) const
{
    position = std::clamp<qsizetype>(position, 0, text_.size());
    const int row = rowOfCharacter(position);
    const QTextLine line = rowLayout(row).lineForTextPosition(int(position - rowStart(row)));
    if (!line.isValid())
        return {textInset, rowTop(row)};
    // The top left corner of the character's line cell in document coordinates, with scrolling not
    // taken off.
    return {textInset + line.cursorToX(int(position - rowStart(row))), rowTop(row) + line.lineNumber() * lineHeight_};
}

qsizetype CodeTextView::characterAt(QPointF point) const
{
    const int row = rowAt(point.y());
    const QTextLayout& layout = rowLayout(row);
    const int lineIndex = std::clamp(int((point.y() - rowTop(row)) / lineHeight_), 0, layout.lineCount() - 1);
    const QTextLine line = layout.lineAt(lineIndex);
    return rowStart(row) + std::min<qsizetype>(line.xToCursor(point.x() - textInset), rowLength(row));
}

QRectF CodeTextView::visibleRect() const
{
    return QRectF(horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(),
                  viewport()->height());
}

std::optional<CodeTextView::TopPosition> CodeTextView::topVisiblePosition() const
{
    if (text_.isEmpty())
        return std::nullopt;
    const qreal top = verticalScrollBar()->value();
    // The character at the top edge, and with it how many pixels of its line are scrolled out of
    // view.
    const qsizetype character = characterAt(QPointF(0, top));
    return TopPosition{character, top - lineTop(character).value_or(top)};
}

std::optional<std::pair<qsizetype, qsizetype>> CodeTextView::visibleCharacterRange() const
{
    if (text_.isEmpty())
        return std::nullopt;
    const QRectF visible = visibleRect();
    // The bottom edge is outside the view: with 100 pixels shown from the top and rows 20 high, y
    // = 100 would already name row 5, of which nothing shows.
    const int last = rowAt(visible.bottom() - 1);
    return std::pair{characterAt(QPointF(0, visible.top())), rowStart(last) + rowLength(last)};
}

void CodeTextView::scrollToPoint(QPointF point)
{
    horizontalScrollBar()->setValue(int(std::round(point.x())));
    verticalScrollBar()->setValue(int(std::round(point.y())));
}

qreal CodeTextView::viewportY(qreal documentY) const { return documentY - verticalScrollBar()->value(); }

QPointF CodeTextView::documentPoint(QPointF viewportPoint) const
{
    return viewportPoint + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// The lower bound keeps the wrapping width positive while the viewport is narrower than its
// insets.
qreal CodeTextView::textWidth() const { return std::max<qreal>(viewport()->width() - 2 * textInset, 20); }

void CodeTextView::setSelection(qsizetype start, qsizetype end)
{
    // The start becomes the anchor and the end the cursor; they may come in reverse order, which
    // selects backwards.
    moveSelection(std::clamp<qsizetype>(start, 0, text_.size()), std::clamp<qsizetype>(end, 0, text_.size()));
}

void CodeTextView::moveSelection(qsizetype anchor, qsizetype cursor)
{
    // Positions are not clamped here, so callers must pass ones within the text. The signal is
    // sent only when the range changes, while assistive tools are told each time, as the caret can
    // switch ends of the same range.
    const auto before = selectedRange();
    anchor_ = anchor;
    cursor_ = cursor;
    viewport()->update();
    if (selectedRange() != before)
        emit selectionChanged();
    notifyCodeTextSelection(this);
}

qsizetype CodeTextView::readingPosition() const
{
    const auto [low, high] = selectedRange();
    // A whole row chosen leaves the cursor at the start of the next one. In "a\nb", choosing row 0
    // selects 0 to 2; stepping back to 1 keeps the caret on the row that was chosen.
    if (cursor_ == high && high > low && cursor_ > 0 && text_.at(cursor_ - 1) == u'\n')
        return cursor_ - 1;
    return cursor_;
}

void CodeTextView::chooseWholeRow(int row)
{
    row = std::clamp(row, 0, rowCount() - 1);
    // Includes the row's line feed, if it has one, as chooseRow does.
    moveSelection(rowStarts_[size_t(row)], row + 1 < rowCount() ? rowStarts_[size_t(row) + 1] : text_.size());
    revealCharacter(rowStarts_[size_t(row)]);
}

QString CodeTextView::accessibleRowMark(int) const { return {}; }

void CodeTextView::rowMarksChanged()
{
    // The accessible text compares this count with the one its mark lengths were built for, so it
    // has to move before the notice goes out.
    ++marksVersion_;
    notifyCodeTextContent(this);
}

void CodeTextView::chooseRow(int step, bool widen)
{
    const int lastRow = int(rowStarts_.size()) - 1;
    const auto rowStart = [&](int row) { return rowStarts_[size_t(row)]; };
    const auto rowEnd = [&](int row) { return row < lastRow ? rowStarts_[size_t(row) + 1] : text_.size(); };
    const auto [low, high] = selectedRange();
    const int lowRow = rowOfCharacter(low);
    // Taken from high - 1 because a choice of whole rows ends at the start of the row after it.
    const int highRow = high > low ? rowOfCharacter(high - 1) : lowRow;
    // The end that moves is the cursor's; the other stays put while the choice widens.
    const bool forward = cursor_ >= anchor_;
    const int fixedRow = forward ? lowRow : highRow;
    // With row 3 chosen, Shift and Up give fixedRow 3 and row 2, and the selection runs backwards
    // from the end of row 3 to the start of row 2. Shift and Down then see the cursor before the
    // anchor, move the upper end back to 3, and only row 3 is left.
    const int row = std::clamp((forward ? highRow : lowRow) + step, 0, lastRow);
    if (!widen)
        moveSelection(rowStart(row), rowEnd(row));
    else if (row >= fixedRow)
        moveSelection(rowStart(fixedRow), rowEnd(row));
    else
        moveSelection(rowEnd(fixedRow), rowStart(row));
    revealCharacter(rowStart(row));
    if (hasVerticalScroller())
        return;
    // Embedded at full height, the view is scrolled by the area around it.
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(ancestor); area && area->widget()) {
            const QPoint at = viewport()->mapTo(area->widget(), QPoint(0, int(viewportY(rowTop(row)))));
            // Aims at the middle of the row's first line and asks for one line's height of room
            // above and below it.
            area->ensureVisible(at.x(), at.y() + int(lineHeight_ / 2), 0, int(lineHeight_));
            return;
        }
    }
}

std::pair<qsizetype, qsizetype> CodeTextView::selectedRange() const
{
    return {std::min(anchor_, cursor_), std::max(anchor_, cursor_)};
}

QString CodeTextView::selectedText() const
{
    const auto [start, end] = selectedRange();
    return text_.mid(start, end - start);
}

void CodeTextView::copy() const
{
    // An empty selection leaves the clipboard as it is.
    const QString selected = selectedText();
    if (!selected.isEmpty())
        QApplication::clipboard()->setText(selected);
}

void CodeTextView::selectAll() { setSelection(0, text_.size()); }

void CodeTextView::revealCharacter(qsizetype position)
{
    const QPointF point = characterPoint(position);
    const QRectF visible = visibleRect();
    const qreal height = rowHeight(rowOfCharacter(position));
    // A row not fully in sight is centred: at y = 1000 and 20 high in a view of 300, it scrolls to
    // 1000 - 140 = 860. Sideways, the character lands a third of the width from the left.
    if (point.y() < visible.top() || point.y() + height > visible.bottom())
        verticalScrollBar()->setValue(int(std::round(point.y() - (visible.height() - height) / 2)));
    if (point.x() < visible.left() || point.x() + textInset > visible.right())
        horizontalScrollBar()->setValue(int(std::round(point.x() - visible.width() / 3)));
}

CodeFindBar* CodeTextView::showFindBar()
{
    if (!findBar_) {
        findBar_ = new CodeFindBar(this);
        // Connected before open(), so that an openChanged from the first opening already makes
        // room for the bar.
        connect(findBar_, &CodeFindBar::openChanged, this, &CodeTextView::updateViewportMargins);
    }
    findBar_->open();
    return findBar_;
}

void CodeTextView::setFindMatches(std::vector<qsizetype> starts, qsizetype length)
{
    // The starts must be in ascending order, as paintRow searches them by halving; one length
    // holds for all matches.
    findMatches_ = std::move(starts);
    findMatchLength_ = length;
    viewport()->update();
}

QTextLayout& CodeTextView::rowLayout(int row) const
{
    auto found = layouts_.find(row);
    if (found != layouts_.end())
        return *found->second;
    // A reference returned earlier dies when the cache is dropped here or by invalidateLayouts, so
    // none may be kept across a call for another row.
    if (layouts_.size() >= layoutCacheLimit)
        layouts_.clear();
    auto layout = std::make_unique<QTextLayout>();
    layoutRow(*layout, row);
    return *layouts_.emplace(row, std::move(layout)).first->second;
}

void CodeTextView::layoutRow(QTextLayout& layout, int row) const
{
    layout.setText(text_.mid(rowStart(row), rowLength(row)));
    layout.setFont(font_);
    QTextOption option;
    // Without a tab stop of its own the view uses four spaces of the current font.
    option.setTabStopDistance(tabStop_ > 0 ? tabStop_ : 4 * QFontMetricsF(font_).horizontalAdvance(u' '));
    option.setWrapMode(wordWrap_ ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(rowFormats(row));
    layout.setCacheEnabled(true);
    layout.beginLayout();
    for (int index = 0;; ++index) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(wordWrap_ ? textWidth() : unwrappedLineWidth);
        // Lines are set at the fixed pitch of lineHeight_, not at their own heights, because
        // rowTop, characterAt and the ruler's rows count in that unit.
        line.setPosition(QPointF(0, index * lineHeight_ + glyphTop_));
    }
    layout.endLayout();
}

QList<QTextLayout::FormatRange> CodeTextView::rowFormats(int row) const
{
    const qsizetype start = rowStart(row);
    const qsizetype end = start + rowLength(row);
    QList<QTextLayout::FormatRange> result;
    // Cuts a range to the row and makes it relative to the row's start: for a row from 40 to 60, a
    // range from 50 to 70 becomes 10 characters at 10. Ranges that only touch the row are dropped.
    auto clipped = [&](qsizetype from, qsizetype length, QTextCharFormat format) {
        const qsizetype a = std::max(from, start);
        const qsizetype b = std::min(from + length, end);
        if (a < b) {
            if (fontOverridesFormats_)
                format.setFont(font_);
            result.append({int(a - start), int(b - a), format});
        }
    };
    auto it = firstCandidate(formats_, start, longestFormat_, [](const auto& r) { return qsizetype(r.start); });
    for (; it != formats_.end() && it->start < end; ++it)
        clipped(it->start, it->length, it->format);
    // Laid over the text's own formats, so their colours win.
    auto fg = firstCandidate(foregrounds_, start, longestForeground_, [](const auto& r) { return r.start; });
    for (; fg != foregrounds_.end() && fg->start < end; ++fg) {
        QTextCharFormat format;
        format.setForeground(fg->color);
        clipped(fg->start, fg->length, format);
    }
    return result;
}

void CodeTextView::invalidateLayouts() { layouts_.clear(); }

void CodeTextView::updateMetrics()
{
    const QFontMetricsF metrics(font_);
    // A whole number, so that rows start on whole pixels. A font 14 high gives 17 through the
    // minimum of 15, one 18.4 high gives 21, with the glyphs then 1 pixel down.
    lineHeight_ = std::ceil(std::max<qreal>(metrics.height(), 15) + 2);
    glyphTop_ = std::floor((lineHeight_ - metrics.height()) / 2);
    verticalScrollBar()->setSingleStep(int(lineHeight_));
}

void CodeTextView::updateRowTops()
{
    // Left empty without wrapping, when rowTop, rowHeight and rowAt calculate from the line height
    // instead.
    rowTops_.clear();
    if (!wordWrap_)
        return;
    rowTops_.reserve(rowStarts_.size() + 1);
    // A row that cannot reach the edge needs no layout to know it takes one line.
    const QFontMetricsF metrics(font_);
    const qreal widest = std::max(metrics.maxWidth(), tabStop_);
    const qreal width = textWidth();
    qreal top = 0;
    QTextLayout scratch;
    for (int row = 0; row < rowCount(); ++row) {
        rowTops_.push_back(top);
        int lines = 1;
        // With at most 20 pixels for a character and 800 of width, rows of up to 40 characters
        // count as one line without a layout.
        if (qreal(rowLength(row)) * widest > width) {
            const auto cached = layouts_.find(row);
            if (cached != layouts_.end()) {
                lines = cached->second->lineCount();
            } else {
                // Laid out in a scratch object, as putting each long row in the cache would soon
                // pass its limit and drop what is on screen.
                layoutRow(scratch, row);
                lines = std::max(1, scratch.lineCount());
            }
        }
        top += lines * lineHeight_;
    }
    rowTops_.push_back(top);
}

void CodeTextView::updateScrollBars()
{
    const QSize area = viewport()->size();
    verticalScrollBar()->setPageStep(area.height());
    // The range is what does not fit: 1000 of content in a viewport of 300 scrolls from 0 to 700.
    // Content that fits gives a range of 0.
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(contentHeight())) - area.height()));
    horizontalScrollBar()->setPageStep(area.width());
    horizontalScrollBar()->setRange(0, wordWrap_ ? 0 : std::max(0, int(std::ceil(contentWidth_)) - area.width()));
}

void CodeTextView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRectF exposed = event->rect();
    // The whole exposed area has to be filled, also below the last row, since the viewport is
    // declared opaque and Qt does not clear it.
    painter.fillRect(exposed, palette().color(QPalette::Base));
    if (text_.isEmpty())
        return;
    const qreal top = verticalScrollBar()->value();
    const int first = rowAt(top + exposed.top());
    const int last = rowAt(top + exposed.bottom());
    bool widened = false;
    for (int row = first; row <= last; ++row) {
        paintRow(painter, row, rowTop(row) - top, exposed);
        if (!wordWrap_) {
            // The laid-out width corrects the estimate of scanRows for rows that come into view.
            // The width only grows here, and the scroll range follows once, after the loop.
            const qreal width = rowLayout(row).lineAt(0).naturalTextWidth() + 2 * textInset;
            if (width > contentWidth_) {
                contentWidth_ = width;
                widened = true;
            }
        }
    }
    if (widened)
        updateScrollBars();
}

void CodeTextView::paintRow(QPainter& painter, int row, qreal y, const QRectF& exposed) const
{
    const qsizetype start = rowStart(row);
    const qsizetype length = rowLength(row);
    // Only the last row has no line feed after it.
    const bool endsWithLineFeed = start + length < text_.size();
    const QRectF band(exposed.left(), y, exposed.width(), rowHeight(row));
    // A row's colour spans the whole width, not only its characters.
    const QTextCharFormat rowFormat = formatAt(endsWithLineFeed ? start + length : start);
    if (rowFormat.background().style() != Qt::NoBrush)
        painter.fillRect(band, rowFormat.background());

    const QTextLayout& layout = rowLayout(row);
    const QPointF origin(textInset - horizontalScrollBar()->value(), y);
    QList<QTextLayout::FormatRange> selections;
    const auto [selectionStart, selectionEnd] = selectedRange();
    if (!findMatches_.empty()) {
        QTextCharFormat match;
        match.setBackground(Theme::shared().searchHighlightingBackgroundColor.color(palette()));
        // The earliest match that can reach into the row: with a length of 5 and a row at 100, the
        // one at 96 covers 100, while the one at 95 ends before it.
        auto it = std::lower_bound(findMatches_.begin(), findMatches_.end(), start - findMatchLength_ + 1);
        for (; it != findMatches_.end() && *it < start + length; ++it) {
            // The current match shows as the selection, apart from the others.
            if (*it == selectionStart && *it + findMatchLength_ == selectionEnd)
                continue;
            const qsizetype from = std::max(*it, start) - start;
            const qsizetype to = std::min(*it + findMatchLength_, start + length) - start;
            selections.append({int(from), int(to - from), match});
        }
    }
    const QColor selectionColor = Theme::shared().codeSelectionBackgroundColor.color(palette());
    // The test includes start + length, so a selection that begins on the line feed still counts
    // for this row.
    if (selectionStart < selectionEnd && selectionStart <= start + length && selectionEnd > start) {
        QTextCharFormat format;
        format.setBackground(selectionColor);
        const qsizetype from = std::max(selectionStart, start) - start;
        const qsizetype to = std::min(selectionEnd, start + length) - start;
        if (to > from)
            selections.append({int(from), int(to - from), format});
        // A selected line feed has no glyph, so it shows as a fill from the end of the row's last
        // line to the right edge. glyphTop_ is taken off because layoutRow added it to the line's
        // y.
        if (endsWithLineFeed && selectionEnd > start + length) {
            const QTextLine lastLine = layout.lineAt(layout.lineCount() - 1);
            const qreal x = origin.x() + lastLine.naturalTextWidth();
            painter.fillRect(QRectF(x, y + lastLine.y() - glyphTop_, band.right() - x, lineHeight_), selectionColor);
        }
    }
    layout.draw(&painter, origin, selections);
    // After the text: the backgrounds of changed lines would cover the marks.
    if (showsInvisibles_)
        InvisibleMarks::draw(painter, layout, QStringView(text_).mid(start, length), endsWithLineFeed, origin,
                             palette());
}

void CodeTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Only wrapped rows depend on the width; otherwise the layouts stay valid.
    if (wordWrap_) {
        invalidateLayouts();
        updateRowTops();
    }
    updateScrollBars();
    updateViewportMargins();
}

void CodeTextView::scrollContentsBy(int dx, int dy)
{
    // Moves what is painted already; only the uncovered strip is painted anew.
    viewport()->scroll(dx, dy);
    // The ruler is outside the viewport, so it has to be moved along, but never sideways.
    if (ruler_ && dy != 0)
        ruler_->scroll(0, dy);
}

void CodeTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const qsizetype at = characterAt(documentPoint(event->position()));
    // A third click soon after a double click, where it was, takes the whole line.
    const bool thirdClick = lastDoubleClick_.isValid()
        && lastDoubleClick_.elapsed() < QApplication::doubleClickInterval()
        && (event->position() - lastDoubleClickPoint_).manhattanLength() < QApplication::startDragDistance();
    // Used up by this press, so a fourth click places the caret again.
    lastDoubleClick_.invalidate();
    if (thirdClick && !(event->modifiers() & Qt::ShiftModifier) && !rowStarts_.empty()) {
        const int row = rowOfCharacter(at);
        moveSelection(rowStart(row), row + 1 < rowCount() ? rowStart(row + 1) : text_.size());
        return;
    }
    // With Shift the old anchor stays and the selection stretches to the click.
    moveSelection(event->modifiers() & Qt::ShiftModifier ? anchor_ : at, at);
}

void CodeTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    moveSelection(anchor_, characterAt(documentPoint(event->position())));
}

void CodeTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const qsizetype at = characterAt(documentPoint(event->position()));
    // Grows to both sides over letters, digits and underscores: inside "foo_bar" it takes 0 to 7.
    // Between two other characters neither side moves, and the selection is empty.
    auto isWord = [&](qsizetype i) { return i >= 0 && i < text_.size() && (text_[i].isLetterOrNumber() || text_[i] == u'_'); };
    qsizetype start = at;
    qsizetype end = at;
    while (isWord(start - 1))
        --start;
    while (isWord(end))
        ++end;
    setSelection(start, end);
    lastDoubleClick_.start();
    lastDoubleClickPoint_ = event->position();
}

bool CodeTextView::isFindKey(const QKeyEvent& event) const
{
    // Escape counts only while the bar is open; otherwise it is left to the widgets around the
    // view.
    return CodeFindBar::isFindKey(event.keyCombination()) ||
        (event.key() == Qt::Key_Escape && findBar_ && findBar_->isOpen());
}

bool CodeTextView::event(QEvent* event)
{
    // The view's own find comes before the window's.
    if (event->type() == QEvent::ShortcutOverride && isFindKey(*static_cast<QKeyEvent*>(event))) {
        // Accepting a ShortcutOverride makes Qt deliver the key as a normal press, which
        // keyPressEvent then handles, instead of triggering a shortcut.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void CodeTextView::keyPressEvent(QKeyEvent* event)
{
    if (isFindKey(*event)) {
        // The first find key only creates and opens the bar; later ones are handed to it to act
        // on.
        if (!findBar_)
            showFindBar();
        else
            findBar_->handleKey(event->keyCombination());
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        chooseRow(event->key() == Qt::Key_Down ? 1 : -1, event->modifiers() & Qt::ShiftModifier);
    } else if (event->key() == Qt::Key_Home) {
        verticalScrollBar()->setValue(0);
    } else if (event->key() == Qt::Key_End) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void CodeTextView::wheelEvent(QWheelEvent* event)
{
    // Embedded without its own vertical scrolling, the enclosing view scrolls up and down.
    const QPoint delta = event->angleDelta();
    if (!hasVerticalScroller() && std::abs(delta.y()) > std::abs(delta.x())) {
        // An ignored wheel event goes on to the parent widget.
        event->ignore();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void CodeTextView::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu;
    if (isSignalConnected(QMetaMethod::fromSignal(&CodeTextView::contextMenuRequested))) {
        // A connected slot gets the address of an empty pointer and may put its own menu there; if
        // it leaves it empty, no menu is shown. The pointer owns the menu and frees it after exec
        // returns.
        emit contextMenuRequested(&menu);
    } else {
        menu = std::make_unique<QMenu>();
        QAction* copyAction = menu->addAction(tr("Copy"), this, &CodeTextView::copy);
        copyAction->setEnabled(selectedRange().first < selectedRange().second);
        menu->addAction(tr("Select All"), this, &CodeTextView::selectAll);
    }
    if (menu)
        menu->exec(event->globalPos());
}

void CodeTextView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // The base, selection and match colours are looked up while painting, so a repaint is enough
    // to renew them.
    if (event->type() == QEvent::PaletteChange)
        viewport()->update();
}

} // namespace krel
