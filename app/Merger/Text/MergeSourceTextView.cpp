/*
 * Frames the conflict at the pointer's height and offers a button that takes this side of it or
 * drops it. Mouse moves only store a position; while the pane is hovered, a timer turns it into
 * the active chunk, from which the frame and the button's place and title follow. Choices leave as
 * signals, and the changed model comes back through setMergeConflictView() or reloadChunk(), which
 * refresh the stored chunk and the title. The widgets exist only after setup(), so methods that
 * may run earlier test their pointers.
 */
#include "Merger/Text/MergeSourceTextView.h"

#include "Appearance/Theme.h"
#include "Merger/Text/MergeDocumentSchemeView.h"
#include "Widgets/Views/ScrollBarOverlay.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

namespace krel {

using Part = MergeConflictPart;

MergeSourceTextView::MergeSourceTextView(QWidget* parent)
    : MergeTextView(parent)
{
    // The lookup runs at most about 20 times a second, however many mouse moves arrive. The timer
    // is started by the Enter event and stopped by Leave.
    updateActiveChunkTimer_.setInterval(50);
    connect(&updateActiveChunkTimer_, &QTimer::timeout, this, &MergeSourceTextView::updateActiveChunk);
    viewport()->setMouseTracking(true);
}

void MergeSourceTextView::setup()
{
    scheme_ = new MergeDocumentSchemeView(this);
    schemeOverlay_ = new ScrollBarOverlay(this, scheme_);
    MergeTextView::setup();
    floatingBar_ = new QFrame(viewport());
    floatingBar_->setObjectName(QStringLiteral("floatingBar"));
    floatingBar_->setAutoFillBackground(true);
    floatingBar_->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(floatingBar_);
    layout->setContentsMargins(0, 0, 0, 0);
    selectButton_ = new QPushButton(floatingBar_);
    selectButton_->setCursor(Qt::ArrowCursor);
    layout->addWidget(selectButton_);
    connect(selectButton_, &QPushButton::clicked, this, &MergeSourceTextView::selectChunkClicked);
    floatingBar_->hide();
}

void MergeSourceTextView::setMode(MergeConflictPart mode)
{
    MergeTextView::setMode(mode);
    // Before setup() there is no button yet; one made later gets its title when a conflict becomes
    // active. In the titles the local side goes by Right and the remote side by Left.
    if (selectButton_ && mode != Part::merged)
        selectButton_->setText(mode == Part::local ? tr("Select Right") : tr("Select Left"));
}

void MergeSourceTextView::setMergeConflictView(std::shared_ptr<MergeConflictView> view, bool reload)
{
    MergeTextView::setMergeConflictView(view, reload);
    followModel();
}

void MergeSourceTextView::reloadChunk(qsizetype index)
{
    // The base class has to rebuild the model's chunk first, because followModel() reads the
    // chunks as they are afterwards.
    MergeTextView::reloadChunk(index);
    followModel();
}

void MergeSourceTextView::followModel()
{
    // A hidden strip is not kept up to date; setShowDocumentSchemeInRuler() hands it the model
    // when it is shown again.
    if (showDocumentSchemeInRuler_ && scheme_)
        scheme_->setMergeConflictView(mergeConflictView());
    // The active conflict stays where it was; its button follows the new choices.
    if (activeChunk_) {
        // Only the chunk's content is exchanged here. Its start, length and rectangle are worked
        // out anew at the timer's next pass, and if no conflict lies there now the old copy stays.
        if (auto current = conflictChunk(activeChunk_->start))
            activeChunk_->chunk = std::move(*current);
        updateSelectButtonTitle();
    }
}

void MergeSourceTextView::setShowDocumentSchemeInRuler(bool show)
{
    showDocumentSchemeInRuler_ = show;
    if (schemeOverlay_)
        schemeOverlay_->setOverBar(show);
    if (show && scheme_)
        scheme_->setMergeConflictView(mergeConflictView());
}

std::optional<MergeConflictView::Chunk> MergeSourceTextView::conflictChunk(qsizetype at) const
{
    if (!mergeConflictView())
        return std::nullopt;
    // The start belongs to a chunk and the end does not: with start 10 and end 15 it holds
    // characters 10 to 14, and 15 is looked for in the next one. The result is a copy, so it
    // outlives a rebuild of the list.
    for (const MergeConflictView::Chunk& chunk : mergeConflictView()->chunks())
        if (chunk.start <= at && at < chunk.end() && dynamic_cast<const MergeConflict::ConflictChunk*>(chunk.origin.get()))
            return chunk;
    return std::nullopt;
}

void MergeSourceTextView::updateActiveChunk()
{
    if (!lastMousePosition_) {
        setActiveChunk(std::nullopt);
        return;
    }
    // By the pointer's height alone: anywhere along a row finds the same conflict.
    const QPointF point = documentPoint(QPointF(0, lastMousePosition_->y()));
    const qsizetype at = characterAt(QPointF(0, point.y()));
    // A pointer above or below the rows belongs to no conflict, and the position after the last
    // character has nothing to look up.
    const bool inside = point.y() >= 0 && point.y() < contentHeight() && at < text().size();
    const auto chunk = inside ? conflictChunk(at) : std::nullopt;
    if (!chunk) {
        setActiveChunk(std::nullopt);
        return;
    }
    // The rectangle is as wide as the viewport, so resizing the pane makes sameAs() fail and the
    // frame and the bar are placed again.
    setActiveChunk(ActiveChunk{rectForCharacterRange(chunk->start, chunk->end()), chunk->start, chunk->length, *chunk});
}

void MergeSourceTextView::setActiveChunk(std::optional<ActiveChunk> chunk)
{
    // Equality looks at the place alone, not at the lines in the chunk. The timer can therefore
    // call this over and over without a repaint or a moved bar.
    const bool same = (!chunk && !activeChunk_) || (chunk && activeChunk_ && chunk->sameAs(*activeChunk_));
    if (same) {
        if (chunk)
            activeChunk_ = std::move(chunk); // the same place in a new model
        return;
    }
    activeChunk_ = std::move(chunk);
    viewport()->update();
    if (!floatingBar_)
        return;
    if (activeChunk_) {
        placeFloatingBar();
        floatingBar_->show();
        floatingBar_->raise();
        updateSelectButtonTitle();
    } else {
        // With the position forgotten, later timer passes find nothing until the mouse moves
        // again.
        lastMousePosition_.reset();
        floatingBar_->hide();
    }
}

void MergeSourceTextView::placeFloatingBar()
{
    if (!activeChunk_ || !floatingBar_)
        return;
    floatingBar_->adjustSize();
    // The width depends on the current title, so it is measured each time and the right edge stays
    // 20 from the border: in a viewport 600 wide, a bar of 100 starts at 480.
    const QSize size = floatingBar_->sizeHint();
    const int y = int(viewportY(activeChunk_->rect.top()));
    floatingBar_->setGeometry(viewport()->width() - 20 - size.width(), y, size.width(), size.height());
}

void MergeSourceTextView::scrollContentsBy(int dx, int dy)
{
    MergeTextView::scrollContentsBy(dx, dy);
    // The bar stays put sideways and goes up and down with its conflict.
    placeFloatingBar();
}

// One line not yet chosen is enough to make the button take the side. With 2 of 3 lines chosen the
// next click still adds; only when all are chosen does it remove. A chunk with no selectable line
// gives false.
bool MergeSourceTextView::needsSelecting(const MergeConflictView::Chunk& chunk)
{
    return std::any_of(chunk.lines.cbegin(), chunk.lines.cend(), [](const MergeConflictView::Line& line) {
        const auto* selectable = dynamic_cast<const MergeConflict::SelectableLine*>(line.origin.get());
        return selectable && !selectable->isSelected;
    });
}

void MergeSourceTextView::updateSelectButtonTitle()
{
    if (!activeChunk_ || !selectButton_ || mode() == Part::merged)
        return;
    // Look at the model as it is now, not at the rows of the text the chunk was found in.
    const auto current = conflictChunk(activeChunk_->start);
    // The stored copy serves only when no conflict is found at its start any more.
    const bool select = needsSelecting(current ? *current : activeChunk_->chunk);
    if (mode() == Part::local)
        selectButton_->setText(select ? tr("Select Right") : tr("Remove Right"));
    else
        selectButton_->setText(select ? tr("Select Left") : tr("Remove Left"));
    placeFloatingBar();
}

void MergeSourceTextView::selectChunkClicked()
{
    if (!activeChunk_)
        return;
    // Looked up afresh so that the request carries the lines of the present model rather than
    // those seen when the frame appeared.
    const auto current = conflictChunk(activeChunk_->start);
    toggleSide(current ? *current : activeChunk_->chunk);
}

void MergeSourceTextView::toggleSide(const MergeConflictView::Chunk& chunk)
{
    if (needsSelecting(chunk))
        emit addChunkRequested(chunk);
    else
        emit removeChunkRequested(chunk);
    // Slots connected directly have run by now, so the title already tells the new choice.
    updateSelectButtonTitle();
}

void MergeSourceTextView::toggleLine(const MergeConflictView::Line& line)
{
    // Callers must pass a line whose origin is a SelectableLine, since the cast does not check;
    // the ruler and the key handler test this first.
    if (static_cast<const MergeConflict::SelectableLine*>(line.origin.get())->isSelected)
        emit removeLineRequested(line);
    else
        emit addLineRequested(line);
    updateSelectButtonTitle();
}

void MergeSourceTextView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() != Qt::Key_Space || (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)) {
        MergeTextView::keyPressEvent(event);
        return;
    }
    event->accept();
    const int row = currentRow();
    const MergeConflictView::Line* line = lineAtRow(row);
    const auto chunk = conflictChunk(rowStart(row));
    // Copies: the choice rebuilds the pane's rows.
    if (modifiers == Qt::ShiftModifier && chunk) {
        toggleSide(MergeConflictView::Chunk(*chunk));
    } else if (modifiers == Qt::NoModifier && line && dynamic_cast<const MergeConflict::SelectableLine*>(line->origin.get())) {
        toggleLine(MergeConflictView::Line(*line));
    } else {
        // Nothing can be chosen here, as on a shared line or with Shift+Space outside a conflict.
        QApplication::beep();
        return;
    }
    // A choice that adds or removes alignment rows gives the pane a new text: the keys stay on the row.
    chooseWholeRow(row);
}

void MergeSourceTextView::mouseMoveEvent(QMouseEvent* event)
{
    lastMousePosition_ = event->position();
    const bool overBar = floatingBar_ && floatingBar_->isVisible() && floatingBar_->geometry().contains(event->position().toPoint());
    viewport()->setCursor(overBar ? Qt::ArrowCursor : Qt::IBeamCursor);
    MergeTextView::mouseMoveEvent(event);
}

bool MergeSourceTextView::viewportEvent(QEvent* event)
{
    // Moving onto the bar leaves hovered_ set and the timer running, so coming back from it must
    // not count as a new entry.
    if (event->type() == QEvent::Enter && !hovered_) {
        hovered_ = true;
        updateActiveChunkTimer_.start();
    } else if (event->type() == QEvent::Leave && hovered_) {
        // Moving onto the floating bar is no leaving.
        if (floatingBar_ && floatingBar_->underMouse())
            return MergeTextView::viewportEvent(event);
        hovered_ = false;
        updateActiveChunkTimer_.stop();
        if (floatingBar_)
            floatingBar_->hide();
        setActiveChunk(std::nullopt);
    }
    return MergeTextView::viewportEvent(event);
}

void MergeSourceTextView::paintEvent(QPaintEvent* event)
{
    MergeTextView::paintEvent(event);
    if (!activeChunk_)
        return;
    QPainter painter(viewport());
    const QColor color = Theme::shared().codeActiveChunkBorderColor.color(palette());
    // A pen one pixel wide centred on a half coordinate fills exactly one pixel row. For a top of
    // 40 and a height of 60 the lines lie at 40.5 and 99.5, both inside the chunk's rows.
    const qreal top = viewportY(activeChunk_->rect.top()) + 0.5;
    const qreal height = activeChunk_->rect.height() - 1;
    painter.setPen(QPen(color, 1));
    // Open to the right: top, bottom and left lines run out of the view.
    painter.drawRect(QRectF(2, top, viewport()->width() + 10, height));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(0, top, 2, height), 5, 5);
}

} // namespace krel
