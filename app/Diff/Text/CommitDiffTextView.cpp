/*
 * Keeps one active block per view, either the group of changes under the pointer or the selected
 * characters, and derives the outline and the stage bar's place from it. While the pointer is
 * inside, a timer maps its last screen position to a group; a selection takes over through
 * selectionChanged. Both routes end in setActiveBlock, which also refreshes the sibling, since
 * each side draws from the other's hovered block. Buttons and shortcuts end in the same two
 * signals, and selectedLineIndexes and selectionPatch tell which lines are meant. The bar exists
 * only after setup().
 */
#include "Diff/Text/CommitDiffTextView.h"

#include "Diff/Text/DiffLineNumberRulerView.h"
#include "Diff/Text/DiffSelectionStageBar.h"
#include "Git/Patch/Diff.h"

#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolButton>

namespace krel {

namespace {

// The inset applies only when the bar has to lie over its block; the trailing gap keeps it off the
// viewport's right edge.
constexpr int stageBarInset = 5;
constexpr int stageBarTrailing = 20;

// Ranges are half-open: an index equal to one hunk's end belongs to the next hunk, if that starts
// there. Text outside the hunks gives null.
const VisualChunk* visualChunkAt(const VisualDiff& diff, qsizetype index)
{
    for (const VisualChunk& chunk : diff.visualChunks)
        if (chunk.charRange.start <= index && index < chunk.charRange.end)
            return &chunk;
    return nullptr;
}

// The characters of one group of changes, from its first row's start to its last row's end.
std::optional<IndexRange> customHunkRange(const VisualChunk& chunk, size_t index)
{
    if (index >= chunk.customHunks.size())
        return std::nullopt;
    const IndexRange rows = chunk.customHunks[index];
    // An empty group has no last row, and an end beyond the rows would read past visualLines
    // below. Rows 2 to 5 (end excluded) give the start of row 2 and the end of row 4.
    if (rows.isEmpty() || rows.end > qint64(chunk.visualLines.size()))
        return std::nullopt;
    return IndexRange{chunk.visualLines[size_t(rows.start)].charRange.start,
                      chunk.visualLines[size_t(rows.end - 1)].charRange.end};
}

// Lines of a hunk that lie between its groups belong to none, so pointing at them gives no index.
std::optional<size_t> customHunkIndexAt(const VisualChunk& chunk, qsizetype index)
{
    for (size_t k = 0; k < chunk.customHunks.size(); ++k)
        if (const auto range = customHunkRange(chunk, k); range && range->start <= index && index < range->end)
            return k;
    return std::nullopt;
}

std::optional<QString> filePathOf(const VisualPatch* patch)
{
    if (!patch || !patch->visualDiff.node)
        return std::nullopt;
    const Diff& diff = *patch->visualDiff.node;
    return diff.newFilepath ? diff.newFilepath : diff.oldFilepath;
}

// The same hunk in another rendering of the same diff: both point at one parsed hunk.
const VisualChunk* sameChunk(const VisualDiff& diff, const Chunk* node)
{
    for (const VisualChunk& chunk : diff.visualChunks)
        if (chunk.node == node)
            return &chunk;
    return nullptr;
}

} // namespace

// Decides whether setActiveBlock has anything to do. Hunks compare by character range, not by
// address, so the same hunk found in another patch object can still count as equal. The rectangle
// takes part, so a block whose rows have moved counts as changed.
bool operator==(const CommitDiffTextView::ActiveBlock& a, const CommitDiffTextView::ActiveBlock& b)
{
    const bool sameHunk = (!a.chunk && !b.chunk) || (a.chunk && b.chunk && a.chunk->charRange == b.chunk->charRange);
    return a.rect == b.rect && sameHunk && a.customHunkIndex == b.customHunkIndex &&
        a.manualSelection == b.manualSelection;
}

CommitDiffTextView::CommitDiffTextView(QWidget* parent)
    : DiffTextView(parent)
{
    // Only the interval is set here; the timer runs from the pointer's entry until pointerDidExit.
    refreshActiveChunkTimer_.setInterval(50);
    connect(&refreshActiveChunkTimer_, &QTimer::timeout, this, &CommitDiffTextView::refreshActiveBlock);
}

CommitDiffTextView::~CommitDiffTextView() = default;

void CommitDiffTextView::setup()
{
    DiffTextView::setup();
    stageBar_ = new DiffSelectionStageBar(this);
    // The buttons are passed on as this view's own signals, the ones keyPressEvent emits too, so a
    // receiver needs no knowledge of the bar.
    connect(stageBar_, &DiffSelectionStageBar::toggleStageClicked, this, &CommitDiffTextView::toggleStageRequested);
    connect(stageBar_, &DiffSelectionStageBar::discardClicked, this, &CommitDiffTextView::discardRequested);
    updateStageBarButtons();
    // Without tracking, Qt sends move events only while a mouse button is down, and the recorded
    // pointer position would go stale.
    viewport()->setMouseTracking(true);
    connect(this, &CodeTextView::selectionChanged, this, &CommitDiffTextView::selectionDidChange);
}

// setIsStaged only stores the flag, so this has to be called after it. The bar is fitted again
// because a different set of buttons is now visible.
void CommitDiffTextView::updateStageBarButtons()
{
    if (!stageBar_)
        return;
    stageBar_->stageButton()->setVisible(!isStaged_);
    stageBar_->unstageButton()->setVisible(isStaged_);
    stageBar_->discardButton()->setVisible(!isStaged_);
    stageBar_->fitWidth(viewport()->width());
}

void CommitDiffTextView::setVisualPatch(std::shared_ptr<const VisualPatch> patch)
{
    // The same text may show other lines: a staged added line stays in a whole file's text, as context.
    const bool sameText =
        visualPatch() && patch && visualPatch()->text == patch->text && visualPatch()->formats == patch->formats;
    // Like the text comparison, this needs the old patch, so it comes before the base class takes
    // over the new one. Two absent paths count as the same file.
    const bool sameFile = filePathOf(visualPatch().get()) == filePathOf(patch.get());
    DiffTextView::setVisualPatch(std::move(patch));
    // The old block points into the old rendering; a selection made there would now cover other
    // lines (staged lines turn into context).
    if (activeBlock_ && (activeBlock_->isHover() || !sameText)) {
        // A manual block gets here only when the text or its formats changed. The selection itself
        // must go too, collapsed to its start, because selectedLineIndexes reads the selection
        // before it looks at the block.
        if (activeBlock_->isManual()) {
            const qsizetype caret = selectedRange().first;
            setSelection(caret, caret);
        }
        setActiveBlock(std::nullopt);
    }
    // Within the file, the group now under the resting pointer gets its bar; another file waits
    // for the pointer to move.
    if (hovered_)
        lastScreenMouseLocation_ = sameFile ? std::optional(QCursor::pos()) : std::nullopt;
}

// The layout is kept by the ruler alone; a view without a diff ruler counts as split.
DiffViewMode CommitDiffTextView::role() const
{
    if (const auto* ruler = qobject_cast<const DiffLineNumberRulerView*>(this->ruler()))
        return ruler->mode();
    return DiffViewMode::split;
}

// Gives whole rows at full viewport width, with the vertical position in document coordinates. The
// end is exclusive, hence end - 1; the max keeps an empty range on its own row: 10 to 10 looks up
// character 10, not 9, which may be on the row before.
QRectF CommitDiffTextView::rectOfCharacters(qsizetype start, qsizetype end) const
{
    const int first = rowOfCharacter(start);
    const int last = rowOfCharacter(std::max(start, end - 1));
    const qreal top = rowTop(first);
    return QRectF(0, top, viewport()->width(), rowTop(last) + rowHeight(last) - top);
}

// Computed anew from characters instead of taken from block.rect, which holds the layout at the
// time the block was made. A hovered block may be the sibling's: its hunk is looked up in this
// view's own patch. Selected characters mean something only in the view they were selected in, so
// callers pass the sibling's block only when it is hovered.
std::optional<QRectF> CommitDiffTextView::blockRect(const ActiveBlock& block) const
{
    if (block.manualSelection)
        return rectOfCharacters(block.manualSelection->first, block.manualSelection->second);
    if (!visualPatch() || !block.chunk || !block.customHunkIndex)
        return std::nullopt;
    const VisualChunk* chunk = sameChunk(visualPatch()->visualDiff, block.chunk->node);
    const auto range = chunk ? customHunkRange(*chunk, *block.customHunkIndex) : std::nullopt;
    if (!range)
        return std::nullopt;
    return rectOfCharacters(range->start, range->end);
}

void CommitDiffTextView::setActiveBlock(std::optional<ActiveBlock> block)
{
    // The timer comes through here at every tick; an unchanged block must not cause a repaint each
    // time.
    if (block == activeBlock_)
        return;
    activeBlock_ = std::move(block);
    viewport()->update();
    updateStageBar();
    // The sibling stores no copy of this block but reads it while painting and placing its bar, so
    // it has to be refreshed along with this view.
    if (sibling_) {
        sibling_->viewport()->update();
        sibling_->updateStageBar();
    }
}

void CommitDiffTextView::selectionDidChange()
{
    const auto [start, end] = selectedRange();
    // Also the end of the exchange between the two sides: when one clears the other's selection,
    // the other's handler stops here and does not clear the first in turn. A hovered block dropped
    // here is found again at the next tick.
    if (start == end) {
        setActiveBlock(std::nullopt);
        return;
    }
    ActiveBlock block;
    block.rect = rectOfCharacters(start, end);
    block.manualSelection = std::pair{start, end};
    setActiveBlock(std::move(block));
    // One selection at a time across the two sides.
    if (sibling_)
        sibling_->setSelection(0, 0);
}

void CommitDiffTextView::updateStageBar()
{
    if (!stageBar_)
        return;
    std::optional<QRectF> rect;
    if (activeBlock_) {
        // A group hovered on the old side shows no bar there; the new side picks it up in the
        // branch below. A selection shows its bar on the side where it was made.
        if (!(role() == DiffViewMode::sideBySideOld && activeBlock_->isHover()))
            rect = blockRect(*activeBlock_);
    } else if (role() == DiffViewMode::sideBySideNew && sibling_ && sibling_->activeBlock_ &&
               sibling_->activeBlock_->isHover()) {
        rect = blockRect(*sibling_->activeBlock_);
    }
    if (!rect) {
        stageBar_->hide();
        return;
    }
    // Moved before it is shown, so that it does not appear at its previous place first.
    placeStageBar(*rect);
    stageBar_->show();
    stageBar_->raise();
}

void CommitDiffTextView::placeStageBar(const QRectF& blockRect)
{
    stageBar_->fitWidth(viewport()->width());
    // On the rows just above the block (its hunk's header or the lines before it), so that every
    // line of the block stays readable and the pointer goes straight from the block to the bar;
    // just below when the view leaves no room above. A block filling the view keeps it at the
    // visible top.
    const int top = int(viewportY(blockRect.top()));
    const int bottom = int(viewportY(blockRect.bottom()));
    const int height = stageBar_->height();
    // With a bar 30 high in a viewport of 600, a block from 100 to 160 puts the bar at 70. One
    // from 10 to 80 has no room above, so the bar goes to 80. One from -50 to 700 has room on
    // neither side and leaves it at 5.
    int y = std::max(top + stageBarInset, stageBarInset);
    if (top - height >= 0)
        y = top - height;
    else if (bottom + height <= viewport()->height())
        y = bottom;
    // A pane narrowed by a wide gutter gives up the gap before any of the bar.
    stageBar_->move(std::max(0, viewport()->width() - stageBarTrailing - stageBar_->width()), y);
}

std::optional<std::vector<qint64>> CommitDiffTextView::selectedLineIndexes() const
{
    if (!visualPatch())
        return std::nullopt;
    const VisualDiff& diff = visualPatch()->visualDiff;
    const auto [start, end] = selectedRange();
    // The live selection is asked first, so it wins over a hovered block.
    if (start < end)
        return diff.lineIndexes(IndexRange{start, end});
    if (!activeBlock_ || !activeBlock_->isHover())
        return std::nullopt;
    const ActiveBlock& block = *activeBlock_;
    switch (role()) {
    case DiffViewMode::split: {
        // block.chunk points into the patch the block was made from; the hunk is looked up again
        // in the current one, so that the range fits the current text.
        const VisualChunk* chunk = sameChunk(diff, block.chunk->node);
        const auto range = chunk ? customHunkRange(*chunk, *block.customHunkIndex) : std::nullopt;
        if (!range)
            return std::nullopt;
        return diff.lineIndexes(*range);
    }
    case DiffViewMode::sideBySideNew: {
        if (!sibling_ || !sibling_->visualPatch())
            return std::nullopt;
        const VisualChunk* chunk = sameChunk(diff, block.chunk->node);
        if (!chunk)
            return std::nullopt;
        // Each side's rendering covers only its own half of a group, so a character range is not
        // enough here: the group's index goes in together with the other side's diff.
        return diff.lineIndexes(*block.customHunkIndex, *chunk, sibling_->visualPatch()->visualDiff);
    }
    case DiffViewMode::sideBySideOld: {
        if (!sibling_ || !sibling_->visualPatch())
            return std::nullopt;
        // Asked of the right side, so that both sides give the same lines for the same group.
        const VisualDiff& right = sibling_->visualPatch()->visualDiff;
        const VisualChunk* chunk = sameChunk(right, block.chunk->node);
        if (!chunk)
            return std::nullopt;
        return right.lineIndexes(*block.customHunkIndex, *chunk, diff);
    }
    }
    return std::nullopt;
}

// Gives null without a parsed diff, a selection or a hovered group. The line indexes refer to the
// whole file's diff, which is therefore the one passed to partialDiff.
DiffPtr CommitDiffTextView::selectionPatch(PartialDiffMode mode) const
{
    if (!visualPatch() || !visualPatch()->visualDiff.node)
        return nullptr;
    const auto indexes = selectedLineIndexes();
    if (!indexes)
        return nullptr;
    return partialDiff(*visualPatch()->visualDiff.node, mode, *indexes);
}

void CommitDiffTextView::pointerDidMove(QPoint globalPoint)
{
    lastScreenMouseLocation_ = globalPoint;
}

void CommitDiffTextView::pointerDidExit()
{
    hovered_ = false;
    // Stopped before the block is cleared; a later tick would otherwise find the group again from
    // the last position.
    refreshActiveChunkTimer_.stop();
    if (!activeBlock_ || !activeBlock_->isManual())
        setActiveBlock(std::nullopt);
}

void CommitDiffTextView::refreshActiveBlock()
{
    if (!lastScreenMouseLocation_ || !window() || !visualPatch())
        return;
    // A selection on either side suspends hovering on both.
    if ((activeBlock_ && activeBlock_->isManual()) ||
        (sibling_ && sibling_->activeBlock_ && sibling_->activeBlock_->isManual()))
        return;
    // The position is kept in screen coordinates and mapped at every tick, so a resting pointer
    // finds whatever has been scrolled or loaded beneath it.
    const QPoint point = viewport()->mapFromGlobal(*lastScreenMouseLocation_);
    std::optional<ActiveBlock> block;
    if (viewport()->rect().contains(point) && !text().isEmpty()) {
        const qsizetype index = characterAt(documentPoint(point));
        const VisualChunk* chunk =
            index >= 0 && index < text().size() ? visualChunkAt(visualPatch()->visualDiff, index) : nullptr;
        const auto customHunk = chunk ? customHunkIndexAt(*chunk, index) : std::nullopt;
        // Without a group the block stays empty, and setActiveBlock then removes the previous
        // outline.
        if (customHunk) {
            // Has a value for certain: customHunkIndexAt accepted this index through the same
            // function.
            const auto range = customHunkRange(*chunk, *customHunk);
            // The patch is stored along with the chunk pointer because it owns the chunk; the
            // pointer would dangle once the view moves to another patch.
            block = ActiveBlock{rectOfCharacters(range->start, range->end), visualPatch(), chunk, customHunk, {}};
        }
    }
    setActiveBlock(std::move(block));
}

// Enter and Leave are only observed here; the base class still receives every event.
bool CommitDiffTextView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        if (!hovered_) {
            hovered_ = true;
            lastScreenMouseLocation_ = QCursor::pos();
            refreshActiveChunkTimer_.start();
        }
        break;
    case QEvent::Leave:
        if (hovered_)
            pointerDidExit();
        break;
    default:
        break;
    }
    return DiffTextView::viewportEvent(event);
}

void CommitDiffTextView::mouseMoveEvent(QMouseEvent* event)
{
    pointerDidMove(event->globalPosition().toPoint());
    DiffTextView::mouseMoveEvent(event);
}

// Return and Enter count with any modifiers, while Ctrl+S must come without Shift. Discarding is
// not offered for staged lines, so Delete and Backspace then go on to the base class.
CommitDiffTextView::Shortcut CommitDiffTextView::shortcutFor(const QKeyEvent& event) const
{
    const auto modifiers = event.modifiers();
    const bool control = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if ((event.key() == Qt::Key_S && control && !shift) || event.key() == Qt::Key_Return ||
        event.key() == Qt::Key_Enter)
        return Shortcut::toggleStage;
    if (isStaged_)
        return Shortcut::none;
    if ((event.key() == Qt::Key_D && control && shift) || event.key() == Qt::Key_Delete ||
        event.key() == Qt::Key_Backspace)
        return Shortcut::discard;
    return Shortcut::none;
}

bool CommitDiffTextView::event(QEvent* event)
{
    // The window's own Ctrl+S and Ctrl+Shift+D act on the file lists; here they act on the lines.
    if (event->type() == QEvent::ShortcutOverride && shortcutFor(*static_cast<QKeyEvent*>(event)) != Shortcut::none) {
        // Accepting the override makes Qt deliver the key as an ordinary press, which reaches
        // keyPressEvent, instead of triggering the window's shortcut.
        event->accept();
        return true;
    }
    return DiffTextView::event(event);
}

void CommitDiffTextView::keyPressEvent(QKeyEvent* event)
{
    const Shortcut shortcut = shortcutFor(*event);
    if (shortcut == Shortcut::none) {
        DiffTextView::keyPressEvent(event);
        return;
    }
    event->accept();
    if (shortcut == Shortcut::toggleStage)
        emit toggleStageRequested();
    else
        emit discardRequested();
}

void CommitDiffTextView::paintEvent(QPaintEvent* event)
{
    DiffTextView::paintEvent(event);
    const ActiveBlock* block = activeBlock_ ? &*activeBlock_ : nullptr;
    // This view's own block comes first; the sibling's counts only when hovered, so a selection is
    // outlined on its own side alone.
    if (!block && sibling_ && sibling_->activeBlock_ && sibling_->activeBlock_->isHover())
        block = &*sibling_->activeBlock_;
    const auto rect = block ? blockRect(*block) : std::nullopt;
    if (!rect)
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    const qreal width = viewport()->width();
    // Ten pixels wider than the viewport, so that the right edge and its corners are cut off. The
    // half pixels put the one-pixel lines on whole pixel rows: 40 to 100 becomes 40.5 to 99.5.
    const QRectF band = QRectF(0, viewportY(rect->top()), width + 10, rect->height()).adjusted(0, 0.5, 0, -0.5);
    QColor fill = accent;
    fill.setAlphaF(0.04);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(band, 5, 5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(accent, 1));
    // The right side continues the left side's outline of a hovered group: no left edge.
    if (role() == DiffViewMode::sideBySideNew && block->isHover()) {
        painter.drawLine(band.topLeft(), band.topRight());
        painter.drawLine(band.bottomLeft(), band.bottomRight());
        return;
    }
    // The outline starts 2 pixels in, which leaves room for the solid bar drawn last at the left
    // edge.
    painter.drawRect(band.adjusted(2, 0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawRoundedRect(QRectF(band.left(), band.top(), 2, band.height()), 1, 1);
}

void CommitDiffTextView::resizeEvent(QResizeEvent* event)
{
    DiffTextView::resizeEvent(event);
    // The bar's place depends on the viewport's width and height, so it is worked out again after
    // the base class has handled the new size.
    updateStageBar();
}

void CommitDiffTextView::scrollContentsBy(int dx, int dy)
{
    DiffTextView::scrollContentsBy(dx, dy);
    // Scrolling moves the text under a still pointer without a move event. Reading the cursor here
    // also resumes hovering after a change of file has cleared the position.
    if (hovered_)
        lastScreenMouseLocation_ = QCursor::pos();
    updateStageBar();
}

} // namespace krel
