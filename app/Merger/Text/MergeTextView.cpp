/*
 * Shows one part of a merge with its row colours and line numbers, and turns editing into change
 * requests. A model arrives whole through setMergeConflictView(), or one chunk of it is rebuilt in
 * reloadChunk(), which exchanges only the affected text; numbers and syntax colours are then
 * renewed where needed. Row lookups rely on the model and the shown text agreeing. Keys, paste,
 * drops and input methods all end in requestChange(), which emits a signal and leaves the text
 * alone, so an accepted edit becomes visible only when the model is loaded again.
 */
#include "Merger/Text/MergeTextView.h"

#include "Appearance/Theme.h"
#include "Diff/DiffDisplayEvents.h"
#include "Diff/Text/Code/SyntaxHighlighting.h"
#include "Merger/Text/MergeLineNumberRulerView.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

namespace krel {

using Part = MergeConflictPart;
using RowFormat = MergeConflictView::RowFormat;

MergeTextView::MergeTextView(QWidget* parent)
    : CodeTextView(parent)
{
}

void MergeTextView::setup()
{
    CodeTextView::setup();
    // Lets an open pane follow the preference at once, without waiting for its next load.
    connect(&DiffDisplayEvents::shared(), &DiffDisplayEvents::diffDisableSyntaxHighlightingChanged, this,
            &MergeTextView::updateHighlighting);
}

LineNumberRulerView* MergeTextView::makeRuler() { return new MergeLineNumberRulerView(this); }

void MergeTextView::setMode(MergeConflictPart mode)
{
    // Only the ruler is repainted. Line numbers and syntax colours read the mode when they are
    // computed, so set the mode before loading a model.
    mode_ = mode;
    if (ruler())
        ruler()->update();
}

QTextCharFormat MergeTextView::rowFormat(RowFormat format, const QPalette& palette)
{
    const Theme& theme = Theme::shared();
    switch (format) {
    case RowFormat::plain:
        return {};
    case RowFormat::mergeLocalLine:
        return theme.mergeLocalLine.format(palette);
    case RowFormat::mergeRemoteLine:
        return theme.mergeRemoteLine.format(palette);
    case RowFormat::mergeRemovedLine:
        return theme.mergeRemovedLine.format(palette);
    case RowFormat::mergeAddedLine:
        return theme.mergeAddedLine.format(palette);
    case RowFormat::mergeUnmergedLine:
        return theme.mergeUnmergedLine.format(palette);
    case RowFormat::diffAlignmentLine:
        return theme.diffAlignmentLine.format(palette);
    }
    // Reached only by a value outside the listed formats, which is then shown as plain.
    return {};
}

// Collects the colours of the chunks from firstChunk up to, but not including, endChunk. The
// caller keeps both within the model's list; positions are those of the model's whole text, not of
// a chunk.
QList<QTextLayout::FormatRange> MergeTextView::rowFormats(qsizetype firstChunk, qsizetype endChunk) const
{
    QList<QTextLayout::FormatRange> formats;
    if (!mergeConflictView_)
        return formats;
    const QPalette colors = palette();
    // Each format is built once per call instead of once per row. The array is indexed by the
    // enum's value, so its size has to grow with the enum.
    std::array<QTextCharFormat, 7> byKind;
    for (size_t kind = 0; kind < byKind.size(); ++kind)
        byKind[kind] = rowFormat(RowFormat(kind), colors);
    const auto add = [&](const MergeConflictView::Line& line) {
        // Plain rows keep the base format of the text, and an empty range has nothing to colour.
        if (line.format != RowFormat::plain && line.length > 0)
            formats.append({int(line.start), int(line.length), byKind[size_t(line.format)]});
    };
    const QList<MergeConflictView::Chunk>& chunks = mergeConflictView_->chunks();
    for (qsizetype index = firstChunk; index < endChunk; ++index) {
        std::for_each(chunks[index].lines.cbegin(), chunks[index].lines.cend(), add);
        std::for_each(chunks[index].alignmentLines.cbegin(), chunks[index].alignmentLines.cend(), add);
    }
    return formats;
}

void MergeTextView::setMergeConflictView(std::shared_ptr<MergeConflictView> view, bool reload)
{
    // Typing elsewhere leaves a source pane's text as it was: keep its layout and colours.
    const bool unchanged = !reload && view && mergeConflictView_ && view->text() == text();
    // The new model is stored even if the layout stays, because row lookups and the ruler read
    // from it. The comparison above has to come before this move, as it needs both the old and the
    // new model.
    mergeConflictView_ = std::move(view);
    if (unchanged)
        return;
    QTextCharFormat base;
    base.setForeground(Theme::shared().codeTextColor.color(palette()));
    // Without a model the pane is emptied: no text and no formats.
    setContent(mergeConflictView_ ? mergeConflictView_->text() : QString(), base,
               rowFormats(0, mergeConflictView_ ? mergeConflictView_->chunks().size() : 0));
    if (reload || lineNumbers_.size() != size_t(rowCount()))
        updateLineNumbers();
    updateHighlighting();
    rowMarksChanged();
}

void MergeTextView::reloadChunk(qsizetype index)
{
    if (!mergeConflictView_)
        return;
    MergeConflictView::Splice splice = mergeConflictView_->rebuildChunk(index);
    // From here until spliceContent() the model holds the new text while text() still returns the
    // old one, which is what makes the comparison below possible.
    const QString& rebuilt = mergeConflictView_->text();
    // A source pane changes only where alignment rows come or go: the rows around them keep
    // their syntax colours. In the result the rows' colours follow the choice even where the
    // text stays.
    if (mode_ != Part::merged) {
        splice = differingRows(text(), rebuilt, splice);
        // The text is the same, so only choices changed, and repainting the marks is enough.
        if (splice.removed == 0 && splice.inserted == 0) {
            if (ruler())
                ruler()->update(); // it marks the chosen lines
            rowMarksChanged();
            return;
        }
    }
    const qsizetype spliceEnd = splice.start + splice.inserted;
    const QList<MergeConflictView::Chunk>& chunks = mergeConflictView_->chunks();
    qsizetype endChunk = index + 1;
    // Later chunks that begin inside the inserted text need their colours as well. With a splice
    // ending at 70, a following chunk at 60 is included and one at 70 is not.
    while (endChunk < chunks.size() && chunks[endChunk].start < spliceEnd)
        ++endChunk;
    QList<QTextLayout::FormatRange> formats = rowFormats(index, endChunk);
    // The chunks may reach beyond the splice on either side; rows out there keep the formats they
    // have, so their ranges are dropped.
    formats.removeIf([&](const auto& range) { return range.start < splice.start || range.start >= spliceEnd; });
    spliceContent(splice.start, splice.removed, QStringView(rebuilt).sliced(splice.start, splice.inserted),
                  std::move(formats));
    // Has to follow the splice, because the table is sized by the row count of the new text.
    updateLineNumbers();
    // Colours still on their way belonged to the text before; a text without any gets them anew.
    if (mode_ != Part::merged && !hasTemporaryForegrounds())
        updateHighlighting();
}

// Narrows a splice to the rows that really differ, by trimming equal rows from both ends. For
// "a\nb\n" becoming "a\n\nb\n" with the splice {0, 4, 5}, the head stops at 2 and the tail takes
// 2, which leaves {2, 0, 1}: one empty row inserted before b.
MergeConflictView::Splice MergeTextView::differingRows(QStringView before, QStringView after,
                                                       MergeConflictView::Splice splice)
{
    const auto startsRow = [](QStringView text, qsizetype at) { return at == 0 || text[at - 1] == u'\n'; };
    // Neither scan may run past the shorter of the two stretches.
    const qsizetype limit = std::min(splice.removed, splice.inserted);
    qsizetype head = 0;
    while (head < limit && before[splice.start + head] == after[splice.start + head])
        ++head;
    // A match can end in the middle of a row, so it goes back to the row's start. Testing one text
    // is enough, since both are equal up to this point.
    while (head > 0 && !startsRow(before, splice.start + head))
        --head;
    const qsizetype beforeEnd = splice.start + splice.removed;
    const qsizetype afterEnd = splice.start + splice.inserted;
    qsizetype tail = 0;
    // Subtracting the head keeps the two matches from overlapping, so the counts returned cannot
    // become negative.
    while (tail < limit - head && before[beforeEnd - 1 - tail] == after[afterEnd - 1 - tail])
        ++tail;
    // Here both texts must be tested, since the characters in front of an equal tail may differ.
    // In "ab\n" and "b\n" the tail "b\n" starts a row only in the second, so it is given up and
    // the whole row is replaced.
    while (tail > 0 && !(startsRow(before, beforeEnd - tail) && startsRow(after, afterEnd - tail)))
        --tail;
    return {splice.start + head, splice.removed - head - tail, splice.inserted - head - tail};
}

int MergeTextView::lineNumber(int row) const
{
    // Zero serves both for rows outside the table and for rows without a number.
    return row >= 0 && size_t(row) < lineNumbers_.size() ? lineNumbers_[size_t(row)] : 0;
}

void MergeTextView::updateLineNumbers()
{
    // All rows start at zero; alignment rows are not visited below and so stay without a number.
    lineNumbers_.assign(size_t(rowCount()), 0);
    largestLineNumber_ = 0;
    if (mergeConflictView_) {
        int counter = 0;
        for (const MergeConflictView::Chunk& chunk : mergeConflictView_->chunks())
            for (const MergeConflictView::Line& line : chunk.lines) {
                // In a source pane an empty placeholder line takes no number and does not advance
                // the counter: a line, a placeholder and another line get 1, 0 and 2.
                if (mode_ != Part::merged && line.origin->originalString.isEmpty() &&
                    dynamic_cast<const MergeConflict::EmptyLine*>(line.origin.get()))
                    continue;
                // lineNumber is used as a row index from zero, while the counter is the number
                // shown, from one.
                if (line.lineNumber < qsizetype(lineNumbers_.size()))
                    lineNumbers_[size_t(line.lineNumber)] = ++counter;
            }
        largestLineNumber_ = counter;
    }
    if (auto* mergeRuler = qobject_cast<MergeLineNumberRulerView*>(ruler())) {
        // A larger last number can need more digits, so the thickness has to be worked out again.
        mergeRuler->setNeedsUpdateRulerThickness();
        mergeRuler->textDidChange();
    }
}

void MergeTextView::updateHighlighting()
{
    if (!mergeConflictView_)
        return;
    // Old colours go before the checks below, so that switching highlighting off also clears what
    // is already shown.
    removeTemporaryForegrounds();
    if (mode_ == Part::merged || krel::UserDefaults::standard().value(krel::PreferenceKey::disableSyntaxHighlighting))
        return;
    SyntaxHighlighting::highlight(mergeConflictView_->mergeConflict()->filepath, text(), std::nullopt, *this);
}

// The line returned can lie inside the model's chunks, so do not hold the pointer across a
// rebuild.
const MergeConflictView::Line* MergeTextView::lineAtRow(int row) const
{
    if (!mergeConflictView_ || row < 0 || row >= rowCount())
        return nullptr;
    // A chunk's rows are its lines, then its alignment rows.
    const QList<MergeConflictView::Chunk>& chunks = mergeConflictView_->chunks();
    // Finds the first chunk that begins after the row; the one before it then holds the row. With
    // chunks at rows 0, 4 and 9, row 5 stops at 9 and steps back to 4, where it has index 1. This
    // needs the chunks in row order.
    const auto chunk = std::upper_bound(chunks.cbegin(), chunks.cend(), row,
                                        [](int wanted, const MergeConflictView::Chunk& c) { return wanted < c.firstRow; });
    if (chunk != chunks.cbegin()) {
        const auto& lines = std::prev(chunk)->lines;
        const qsizetype index = row - std::prev(chunk)->firstRow;
        // The index alone is not trusted: the line must also name this row. Otherwise the model is
        // asked by character position below.
        if (index < lines.size() && lines[index].lineNumber == row)
            return &lines[index];
    }
    return mergeConflictView_->line(rowStart(row));
}

// Puts into words what the colours and markers show. A chosen added row reads "added, taken" in a
// source pane but just "added" in the result, where a conflict line instead names the side it came
// from.
QString MergeTextView::accessibleRowMark(int row) const
{
    const MergeConflictView::Line* line = lineAtRow(row);
    if (!line || !line->origin)
        return {};
    const auto* selectable = dynamic_cast<const MergeConflict::SelectableLine*>(line->origin.get());
    switch (line->format) {
    case RowFormat::mergeLocalLine:
    case RowFormat::mergeRemoteLine:
        if (mode_ == Part::merged)
            return line->format == RowFormat::mergeLocalLine ? tr("from local") : tr("from remote");
        return selectable && selectable->isSelected ? tr("conflict, taken") : tr("conflict");
    case RowFormat::mergeAddedLine:
    case RowFormat::mergeRemovedLine: {
        const QString kind = line->format == RowFormat::mergeAddedLine ? tr("added") : tr("removed");
        return mode_ != Part::merged && selectable && selectable->isSelected ? tr("%1, taken").arg(kind) : kind;
    }
    default:
        return {};
    }
}

// The rectangle covers whole rows over the full width of the viewport. An empty range still gives
// the one row it lies in, because the last row is never taken to be before the first.
QRectF MergeTextView::rectForCharacterRange(qsizetype start, qsizetype end) const
{
    const int first = rowOfCharacter(start);
    // A range ends after its last line feed: its last row is the one before.
    const int last = std::max(first, rowOfCharacter(std::max(start, end - 1)));
    const qreal top = rowTop(first);
    return QRectF(0, top, viewport()->width(), rowTop(last) + rowHeight(last) - top);
}

void MergeTextView::setEditable(bool editable)
{
    editable_ = editable;
    setAttribute(Qt::WA_InputMethodEnabled, editable);
    setAcceptDrops(editable);
    // In a scroll area drag and drop events arrive at the viewport, so it needs the setting as
    // well.
    viewport()->setAcceptDrops(editable);
}

void MergeTextView::setCursorPosition(qsizetype position)
{
    // An empty selection is the caret, which paintEvent() draws.
    setSelection(position, position);
    viewport()->update();
}

// Asks the receiver to replace the characters from from up to to, and tells whether it did. The
// answer comes back through a pointer to a local variable, so the slot must be connected directly;
// a queued one would write after the variable is gone. With no receiver, or in a pane that is not
// editable, the answer is false.
bool MergeTextView::requestChange(qsizetype from, qsizetype to, const QString& text)
{
    bool taken = false;
    if (editable_)
        emit changeRequested(from, to, text, &taken);
    return taken;
}

bool MergeTextView::replaceSelection(const QString& text)
{
    // With nothing selected both ends are equal, and the text is inserted at the caret.
    const auto [start, end] = selectedRange();
    return requestChange(start, end, text);
}

void MergeTextView::cut()
{
    if (selectedRange().first == selectedRange().second)
        return;
    // Read before the request, which may replace the text and the selection. The clipboard is
    // written only after the change was accepted, so a refused cut leaves it as it was.
    const QString taken = selectedText();
    if (replaceSelection(QString()))
        QApplication::clipboard()->setText(taken);
}

void MergeTextView::paste()
{
    const QString pasted = QApplication::clipboard()->text();
    if (!pasted.isEmpty())
        replaceSelection(pasted);
}

bool MergeTextView::deleteBackward()
{
    const auto [start, end] = selectedRange();
    if (start != end)
        return requestChange(start, end, QString());
    // At the start of the text there is nothing to delete, and no request is sent.
    return start > 0 && requestChange(start - 1, start, QString());
}

bool MergeTextView::deleteForward()
{
    const auto [start, end] = selectedRange();
    if (start != end)
        return requestChange(start, end, QString());
    // Likewise at the end of the text.
    return start < text().size() && requestChange(start, start + 1, QString());
}

void MergeTextView::moveCursor(int key, bool extend)
{
    const auto [start, end] = selectedRange();
    qsizetype cursor = cursorPosition();
    const int row = rowOfCharacter(cursor);
    const qsizetype column = cursor - rowStart(row);
    switch (key) {
    case Qt::Key_Left:
        // Without Shift a selection collapses to its near edge instead of moving one further: with
        // 4 to 9 selected, Left goes to 4 and Right to 9.
        cursor = !extend && start != end ? start : std::max<qsizetype>(0, cursor - 1);
        break;
    case Qt::Key_Right:
        cursor = !extend && start != end ? end : std::min(text().size(), cursor + 1);
        break;
    case Qt::Key_Up:
        // The column is limited to the length of the target row: from column 12 onto a row of 5
        // characters the caret lands at its end, column 5.
        if (row > 0)
            cursor = rowStart(row - 1) + std::min(column, rowLength(row - 1));
        break;
    case Qt::Key_Down:
        if (row + 1 < rowCount())
            cursor = rowStart(row + 1) + std::min(column, rowLength(row + 1));
        break;
    case Qt::Key_Home:
        cursor = rowStart(row);
        break;
    case Qt::Key_End:
        cursor = rowStart(row) + rowLength(row);
        break;
    default:
        return;
    }
    // CR LF is one break: the caret steps over it whole.
    if (cursor > 0 && cursor < text().size() && text()[cursor - 1] == u'\r' && text()[cursor] == u'\n')
        cursor += key == Qt::Key_Right ? 1 : -1;
    // When extending, the anchor is the end away from the caret: with 4 to 9 selected and the
    // caret at 9 it is 4. cursorPosition() still gives the old caret here, so this must come
    // before setSelection().
    const qsizetype anchor = extend ? (cursorPosition() == start ? end : start) : cursor;
    setSelection(anchor, cursor);
    const QPointF point = characterPoint(cursor);
    const QRectF visible = visibleRect();
    // Scrolls only when the caret's row is not wholly in view, and then brings it to the middle: a
    // caret at 1000 in a view 400 high gives a scroll value of 800.
    if (point.y() < visible.top() || point.y() + lineHeight() > visible.bottom())
        verticalScrollBar()->setValue(int(point.y() - visible.height() / 2));
    viewport()->update();
}

bool MergeTextView::event(QEvent* event)
{
    // Tab and Shift+Tab move on as from every pane; Ctrl+Tab types the character (Makefiles
    // need it).
    if (editable_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            // Typed here because keyPressEvent() does not insert text while Ctrl is held.
            replaceSelection(QStringLiteral("\t"));
            return true;
        }
    }
    return CodeTextView::event(event);
}

void MergeTextView::keyPressEvent(QKeyEvent* event)
{
    if (!editable_) {
        CodeTextView::keyPressEvent(event);
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // Standard shortcuts are tested before single keys, since a platform may bind one to such a
    // key, as Shift+Delete for Cut.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
        CodeTextView::keyPressEvent(event);
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->key() == Qt::Key_Backspace) {
        deleteBackward();
    } else if (event->key() == Qt::Key_Delete) {
        deleteForward();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        replaceSelection(QStringLiteral("\n"));
    } else if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right || event->key() == Qt::Key_Up ||
               event->key() == Qt::Key_Down ||
               // Within the line, as editors here have them; with Ctrl they scroll to the text's ends.
               ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) &&
                !(event->modifiers() & Qt::ControlModifier))) {
        moveCursor(event->key(), extend);
    } else if (const QString typed = event->text();
               !typed.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
               typed.front().isPrint()) {
        // Only printable text gets here; control characters and keys held with Ctrl or Meta go on
        // to the base class.
        replaceSelection(typed);
    } else {
        CodeTextView::keyPressEvent(event);
    }
}

void MergeTextView::inputMethodEvent(QInputMethodEvent* event)
{
    // Only text the input method has committed leads to a change request.
    if (editable_ && !event->commitString().isEmpty())
        replaceSelection(event->commitString());
    event->accept();
}

QVariant MergeTextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImCursorRectangle:
        // Input methods expect the place on screen within the widget, so the scroll offsets come
        // off the document position.
        return caretRect().translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    case Qt::ImCursorPosition:
        // Counted from the start of the caret's row, because the surrounding text below is that
        // row alone; the two answers must share this origin. A caret at 107 in a row starting at
        // 100 gives 7.
        return int(cursorPosition() - rowStart(rowOfCharacter(cursorPosition())));
    case Qt::ImSurroundingText:
        return text().mid(rowStart(rowOfCharacter(cursorPosition())), rowLength(rowOfCharacter(cursorPosition())));
    case Qt::ImEnabled:
        return editable_;
    default:
        return CodeTextView::inputMethodQuery(query);
    }
}

void MergeTextView::dragEnterEvent(QDragEnterEvent* event)
{
    if (editable_ && event->mimeData()->hasText())
        event->acceptProposedAction();
}

void MergeTextView::dragMoveEvent(QDragMoveEvent* event)
{
    if (editable_ && event->mimeData()->hasText())
        event->acceptProposedAction();
}

void MergeTextView::dropEvent(QDropEvent* event)
{
    if (!editable_ || !event->mimeData()->hasText())
        return;
    const qsizetype at = characterAt(documentPoint(event->position()));
    // Moving the caret to the drop point first makes the text go in there, instead of replacing
    // whatever was selected.
    setSelection(at, at);
    if (replaceSelection(event->mimeData()->text()))
        event->acceptProposedAction();
}

void MergeTextView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!editable_) {
        CodeTextView::contextMenuEvent(event);
        return;
    }
    // The menu can live on the stack because exec() returns only after it has closed.
    QMenu menu;
    const bool hasSelection = selectedRange().first != selectedRange().second;
    menu.addAction(tr("Cut"), this, &MergeTextView::cut)->setEnabled(hasSelection);
    menu.addAction(tr("Copy"), this, &MergeTextView::copy)->setEnabled(hasSelection);
    menu.addAction(tr("Paste"), this, &MergeTextView::paste)->setEnabled(!QApplication::clipboard()->text().isEmpty());
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, &MergeTextView::selectAll);
    menu.exec(event->globalPos());
}

void MergeTextView::changeEvent(QEvent* event)
{
    CodeTextView::changeEvent(event);
    // The row colours come from the palette: a new appearance colours them anew.
    if (event->type() == QEvent::PaletteChange && mergeConflictView_) {
        const qsizetype cursor = cursorPosition();
        // The text is unchanged here, so without reload set the call would return early and keep
        // the old colours.
        setMergeConflictView(mergeConflictView_, true);
        // Puts the caret back after the reload; a selection made before shrinks to it.
        setCursorPosition(cursor);
    }
}

// In document coordinates: callers take off the scroll offsets themselves.
QRectF MergeTextView::caretRect() const
{
    const QPointF point = characterPoint(cursorPosition());
    return QRectF(point.x(), point.y(), 1, lineHeight());
}

void MergeTextView::paintEvent(QPaintEvent* event)
{
    CodeTextView::paintEvent(event);
    // The caret shows only while typing would go to it, and a selection stands in for it.
    if (!editable_ || !hasFocus() || selectedRange().first != selectedRange().second)
        return;
    QPainter painter(viewport());
    painter.fillRect(caretRect().translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value()),
                     palette().color(QPalette::Text));
}

} // namespace krel
