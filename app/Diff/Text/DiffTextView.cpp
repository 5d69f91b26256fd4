/*
 * Shows a rendered patch as text and keeps what is derived from it in step: the line number map,
 * the ruler, the overview strip and the syntax colours. A new patch goes through setVisualPatch,
 * which rebuilds all of these and then puts the selection or caret back. Questions about rows are
 * answered from the patch and the line map, and jumps between changes get their target from
 * DiffScrollPosition. The strip and its overlay exist only after setup, so code that may run
 * earlier checks for them.
 */
#include "Diff/Text/DiffTextView.h"

#include "Commands/History/HunkHistory.h"

#include "Diff/DiffDisplayEvents.h"
#include "Diff/Text/Code/SyntaxHighlighting.h"
#include "Diff/Text/DiffDocumentSchemeView.h"
#include "Diff/Text/DiffLineNumberRulerView.h"
#include "Diff/Text/DiffScrollPosition.h"
#include "Widgets/Views/ScrollBarOverlay.h"
#include "platform/UserDefaults.h"

#include <QEvent>
#include <QScrollBar>

namespace krel {

DiffTextView::DiffTextView(QWidget* parent)
    : CodeTextView(parent)
{
}

DiffTextView::~DiffTextView() = default;

void DiffTextView::setup()
{
    scheme_ = new DiffDocumentSchemeView(this);
    schemeOverlay_ = new ScrollBarOverlay(this, scheme_);
    CodeTextView::setup();
    connect(&DiffDisplayEvents::shared(), &DiffDisplayEvents::diffDisableSyntaxHighlightingChanged, this,
            &DiffTextView::updateSyntaxHighlighting);
}

LineNumberRulerView* DiffTextView::makeRuler() { return new DiffLineNumberRulerView(this); }

void DiffTextView::setVisualPatch(std::shared_ptr<const VisualPatch> patch)
{
    // The same file's diff read again (after a step, a refresh or a cancelled question) keeps the
    // selection where its text did not change, else the caret on its line, or on the nearest
    // line after it when that line went (before it when none follows).
    const auto key = visualPatch_ && patch ? DiffScrollPosition::cacheKey(visualPatch_->visualDiff) : std::nullopt;
    // Two diffs without a path are not taken for the same file, since a missing key fails the
    // first test.
    const bool sameFile = key && key == DiffScrollPosition::cacheKey(patch->visualDiff);
    const bool sameText = sameFile && visualPatch_->text == patch->text;
    // The anchor is the end of the selection the cursor is not on. Restoring the pair in this
    // order keeps the selection's direction, so extending it goes on from the same end.
    const auto [low, high] = selectedRange();
    const qsizetype cursor = cursorPosition();
    const qsizetype anchor = cursor == low ? high : low;
    // The caret's line has to be worked out before the patch is replaced: it needs the old diff,
    // and its character offset means nothing in the new text.
    const auto caret = sameFile ? DiffScrollPosition::caretLine(visualPatch_->visualDiff, readingPosition()) : std::nullopt;
    visualPatch_ = std::move(patch);
    visualPatchDidChange();
    if (sameText)
        setSelection(anchor, cursor);
    else if (const auto at = caret ? DiffScrollPosition::caretCharacter(visualPatch_->visualDiff, *caret) : std::nullopt)
        setSelection(*at, *at);
}

void DiffTextView::visualPatchDidChange()
{
    // The text is set first because the later steps work on it: syntax colouring reads text() and
    // applies ranges of the new patch. Without a patch the view is emptied.
    if (visualPatch_)
        setContent(visualPatch_->text, visualPatch_->baseFormat, visualPatch_->formats);
    else
        setContent({}, {}, {});
    updateLineNumbers();
    if (scheme_) {
        scheme_->setVisualPatch(visualPatch_);
        scheme_->setBlocks(scheme_->makeBlocks());
    }
    updateSyntaxHighlighting();
}

void DiffTextView::updateLineNumbers()
{
    lineNumbers_.update(visualPatch_ ? &visualPatch_->visualDiff : nullptr);
    // The cast gives null both for a missing ruler and for one of another class; only a diff ruler
    // has its thickness worked out again.
    if (auto* diffRuler = qobject_cast<DiffLineNumberRulerView*>(ruler())) {
        diffRuler->setNeedsUpdateRulerThickness();
        diffRuler->textDidChange();
    }
    if (ruler())
        ruler()->update();
}

std::optional<int> DiffTextView::newFileLineAt(qsizetype position) const
{
    // The position must name an existing character, so the place after the last one has no line.
    if (!visualPatch_ || position < 0 || position >= text().size())
        return std::nullopt;
    const auto line = lineNumbers_.newFileLine(rowOfCharacter(position));
    return line ? std::optional<int>(int(*line)) : std::nullopt;
}

std::optional<LineNumbersMap::FileLines> DiffTextView::selectedFileLines() const
{
    if (!visualPatch_)
        return std::nullopt;
    const auto [start, end] = selectedRange();
    // The call takes a start and a length, not an end. It gives back character positions, which
    // become rows before the line map is asked.
    const auto positions = krel::HunkHistory::selectedLineRange(text(), start, end - start);
    if (!positions)
        return std::nullopt;
    return lineNumbers_.fileLines(rowOfCharacter(positions->first), rowOfCharacter(positions->second));
}

QString DiffTextView::accessibleRowMark(int row) const
{
    if (!visualPatch_)
        return {};
    const std::vector<VisualChunk>& chunks = visualPatch_->visualDiff.visualChunks;
    const qsizetype at = rowStart(row);
    // This finds the first hunk starting after the row, so the one before it is the only one that
    // can hold the row. With hunks at 40 and 300, a row starting at 120 finds the second and steps
    // back to the first; a row at 10 finds the first and has no mark. The hunks must be in
    // ascending order.
    const auto chunk = std::upper_bound(chunks.cbegin(), chunks.cend(), at,
                                        [](qsizetype position, const VisualChunk& c) { return position < c.charRange.start; });
    if (chunk == chunks.cbegin())
        return {};
    const std::vector<VisualLine>& lines = std::prev(chunk)->visualLines;
    const auto line = std::lower_bound(lines.cbegin(), lines.cend(), row,
                                       [](const VisualLine& l, int wanted) { return l.lineNumber < wanted; });
    // The search stops at the first line at or after the row, so a row the hunk has no line for
    // would otherwise take the mark of a later one.
    if (line == lines.cend() || line->lineNumber != row)
        return {};
    switch (line->type) {
    case VisualLine::LineType::added:
        return tr("added");
    case VisualLine::LineType::deleted:
        return tr("removed");
    default:
        return {};
    }
}

void DiffTextView::updateDocumentSchemePlacement()
{
    // The setter only stores the wish, so this has to run after it, and again when the vertical
    // scroll bar comes or goes.
    if (schemeOverlay_)
        schemeOverlay_->setOverBar(showDocumentSchemeInRuler_ && hasVerticalScroller());
}

void DiffTextView::changeEvent(QEvent* event)
{
    CodeTextView::changeEvent(event);
    // Syntax colours belong to one appearance; this view hears of a new one after its owner.
    if (event->type() == QEvent::PaletteChange)
        updateSyntaxHighlighting();
}

void DiffTextView::scrollToVerticalOffset(qreal y)
{
    scrollToPoint(QPointF(0, y));
    viewport()->update();
}

void DiffTextView::updateSyntaxHighlighting()
{
    if (!visualPatch_ || !visualPatch_->visualDiff.node)
        return;
    const Diff& diff = *visualPatch_->visualDiff.node;
    const std::optional<QString>& path = diff.oldFilepath ? diff.oldFilepath : diff.newFilepath;
    if (!path)
        return;
    // The old colours are removed before the setting is tested, so turning highlighting off also
    // clears what was already coloured.
    removeTemporaryForegrounds();
    if (krel::UserDefaults::standard().value(krel::PreferenceKey::disableSyntaxHighlighting) || diff.isMinified)
        return;
    // Only the hunks' rows: the mode-change and hunk header rows keep their colours.
    std::vector<BtSyntaxHighlighter::Range> ranges;
    ranges.reserve(visualPatch_->visualDiff.visualChunks.size());
    for (const VisualChunk& chunk : visualPatch_->visualDiff.visualChunks)
        ranges.push_back({chunk.innerCharRange.start, chunk.innerCharRange.size()});
    SyntaxHighlighting::highlight(*path, text(), ranges, *this);
}

void DiffTextView::scrollToNextChange() { scrollToChange(true); }

void DiffTextView::scrollToPreviousChange() { scrollToChange(false); }

void DiffTextView::scrollToChange(bool forward)
{
    const auto visible = visibleCharacterRange();
    if (!visible || !visualPatch_)
        return;
    // Measured from the first visible character, not from the caret, so repeated calls go on from
    // where the view was last scrolled to.
    const auto target = DiffScrollPosition::changeTarget(visualPatch_->visualDiff, visible->first, forward);
    if (!target)
        return;
    if (const auto top = lineTop(*target))
        scrollToPoint(QPointF(0, *top));
}

} // namespace krel
