/*
 * Shows the revision table and turns mouse, key and drag input into changes of selection, hover
 * state or signals to the owner. The view keeps little state itself: rows and collapsed merges
 * live in the model's data source, the hovered point in the subject delegate, and the current drop
 * mark here. Questions to the owner are signals with an out-parameter that is read right after the
 * emit, so receivers must be connected directly. A rebuild of the list changes row numbers, so the
 * selection is carried across it as commit ids.
 */
#include "RevisionList/RevisionTableView.h"

#include "Avatars/AuthorAvatars.h"
#include "RevisionList/Graph/RevisionListGraphPainter.h"

#include <QDrag>
#include <QHeaderView>
#include <QItemSelection>
#include <QMimeData>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace krel {

// The avatars are declared before the text delegate in the class and so are built first, which
// matters because the delegate takes a reference to them. The view is the parent of all four
// helpers.
RevisionTableView::RevisionTableView(QWidget* parent)
    : QTableView(parent)
    , avatars_(new krel::AuthorAvatars(this))
    , delegate_(new RevisionSubjectDelegate(this))
    , textDelegate_(new RevisionTextDelegate(*avatars_, this))
    , mergePopoverOpener_(new MergePointPopoverOpener(this))
{
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setMinimumSectionSize(rowHeight);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without tracking, move events come only while a button is held, and hovering a merge point
    // would go unnoticed.
    setMouseTracking(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(20);
    setItemDelegateForColumn(RevisionTableModel::Subject, delegate_);
    // A click on a merge's point opens no popover.
    connect(delegate_, &RevisionSubjectDelegate::mergeExpandRequested, mergePopoverOpener_,
            &MergePointPopoverOpener::cancelPending);
    connect(delegate_, &RevisionSubjectDelegate::mergeCollapseRequested, mergePopoverOpener_,
            &MergePointPopoverOpener::cancelPending);
    for (int column : {RevisionTableModel::Author, RevisionTableModel::ShaColumn, RevisionTableModel::Date})
        setItemDelegateForColumn(column, textDelegate_);
    // A changed avatar repaints the whole viewport, since one author may appear in many rows.
    connect(avatars_, &krel::AuthorAvatars::changed, viewport(), qOverload<>(&QWidget::update));
}

void RevisionTableView::setRevisionModel(RevisionTableModel* model)
{
    model_ = model;
    // The palette goes in before the model is attached, so the first data requests already find
    // the right colours.
    model_->setPalette(palette());
    setModel(model);
    // The header has sections to size only once the model is set, so this must follow setModel().
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(RevisionTableModel::Subject, QHeaderView::Stretch);
    // These add up to 391 pixels and Subject stretches over the rest: a viewport of 1000 pixels
    // leaves it 609.
    const std::pair<int, int> widths[] = {{RevisionTableModel::Author, 150},
                                          {RevisionTableModel::ShaColumn, 75},
                                          {RevisionTableModel::Date, 166}};
    for (const auto& [column, width] : widths) {
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        header->resizeSection(column, width);
    }
}

QList<Sha> RevisionTableView::selectedCommits() const
{
    QList<Sha> commits;
    if (!model_)
        return commits;
    const auto& graph = *model_->source().visualGraph();
    // The commits come out in row order, top to bottom, since the row numbers are sorted.
    for (int row : selectedRowNumbers())
        commits.append(graph.sha(row));
    return commits;
}

QList<int> RevisionTableView::selectedRowNumbers() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model returns rows in no promised order, for example in the order they were
    // clicked.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QItemSelection RevisionTableView::selectionOf(const std::vector<int64_t>& rows) const
{
    QItemSelection selection;
    // Each range covers all columns, because selectedRows() counts a row only when every cell of
    // it is selected.
    for (int64_t row : rows)
        selection.select(model_->index(int(row), 0), model_->index(int(row), RevisionTableModel::ColumnCount - 1));
    return selection;
}

void RevisionTableView::selectRowsAndScroll(const std::vector<int64_t>& rows)
{
    if (rows.empty())
        return;
    selectionModel()->select(selectionOf(rows), QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current cell without touching the selection just made; otherwise several
    // selected rows could shrink to one.
    selectionModel()->setCurrentIndex(model_->index(int(rows.front()), 0), QItemSelectionModel::NoUpdate);
    scrollTo(model_->index(int(rows.front()), 0));
}

void RevisionTableView::selectCommits(const QList<Sha>& commits)
{
    const auto& graph = *model_->source().visualGraph();
    // The graph looks the commits up by id, so this works after a rebuild has moved them. If
    // nothing is found, row 0 is taken; an empty list stays without a selection.
    QItemSelection selection = selectionOf(graph.rows(commits));
    if (selection.isEmpty() && graph.rowCount() > 0)
        selection.select(model_->index(0, 0), model_->index(0, RevisionTableModel::ColumnCount - 1));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // The arrow keys go on from the selected commit, not from the top of the list.
    if (!selection.isEmpty())
        selectionModel()->setCurrentIndex(selection.first().topLeft(), QItemSelectionModel::NoUpdate);
}

// The set holds exceptions to the current mode, so the merge is inserted when the wish differs
// from the mode and removed when it agrees. Collapsing inserts in normal mode and removes in
// collapse-all mode; expanding does the reverse.
void RevisionTableView::setMergeCollapsed(const Sha& merge, bool collapsed, const RepositoryData& data,
                                          const GitModulePtr& gitModule, const std::weak_ptr<krel::JobQueue>& jobQueue)
{
    if (!model_)
        return;
    RevisionsDataSource& source = model_->source();
    // This must be read before the reload: afterwards the selection is gone and the old row
    // numbers may name other commits.
    const QList<Sha> selected = selectedCommits();
    // In collapse-all mode the set lists the expanded merges.
    if (collapsed != source.collapseAllMode)
        source.collapsedRevisions.insert(merge);
    else
        source.collapsedRevisions.remove(merge);
    source.reload(data, source.visualGraph()->revisionStorage(), gitModule, jobQueue);
    selectCommits(selected);
}

void RevisionTableView::mouseMoveEvent(QMouseEvent* event)
{
    QTableView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // A persistent index becomes invalid when the model resets, so a stale hover cannot settle on
    // an unrelated row.
    QPersistentModelIndex hovered;
    std::optional<Sha> merge;
    QRect pointRect;
    if (index.isValid() && index.column() == RevisionTableModel::Subject && model_) {
        const DecoratedRevision* row = model_->decoratedRow(index.row());
        const QRect rect = visualRect(index);
        const QRectF point = row ? RevisionListGraphPainter::pointRect(*row, rect.height()) : QRectF();
        if (row && RevisionListGraphPainter::isMerge(*row) && point.contains(event->position() - QPointF(rect.topLeft()))) {
            hovered = index;
            merge = row->revisionVisualGraph->sha(row->row);
            // The popover needs screen coordinates: the point is moved from the cell to the
            // viewport and its corner then mapped to the screen.
            pointRect = QRect(viewport()->mapToGlobal(point.translated(rect.topLeft()).toRect().topLeft()),
                              point.size().toSize());
        }
    }
    // This runs on each move, also with no merge, so the opener learns when the pointer has left
    // the point.
    mergePopoverOpener_->setActiveMergePoint(merge, pointRect);
    // Only a change repaints, and then just the cell losing the highlight and the one gaining it.
    // The old index is copied before hoveredPoint is overwritten.
    if (hovered != delegate_->hoveredPoint) {
        const QModelIndex old = delegate_->hoveredPoint;
        delegate_->hoveredPoint = hovered;
        if (old.isValid())
            viewport()->update(visualRect(old));
        if (hovered.isValid())
            viewport()->update(visualRect(hovered));
    }
}

void RevisionTableView::leaveEvent(QEvent* event)
{
    QTableView::leaveEvent(event);
    // No move event follows once the pointer is outside, so the popover and the highlight have to
    // be cleared here.
    mergePopoverOpener_->setActiveMergePoint(std::nullopt, {});
    if (delegate_->hoveredPoint.isValid()) {
        const QModelIndex old = delegate_->hoveredPoint;
        delegate_->hoveredPoint = QPersistentModelIndex();
        viewport()->update(visualRect(old));
    }
}

void RevisionTableView::changeEvent(QEvent* event)
{
    // The model keeps its own copy of the palette, which would go stale when the system switches
    // between light and dark.
    if (event->type() == QEvent::PaletteChange && model_)
        model_->setPalette(palette());
    QTableView::changeEvent(event);
}

void RevisionTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QTableView::mouseDoubleClickEvent(event);
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index.column() == RevisionTableModel::Subject && model_) {
        if (const DecoratedRevision* row = model_->decoratedRow(index.row())) {
            // branchAt() measures from the cell's left edge. A hit on a branch label asks for a
            // checkout and returns, so the same double click is not reported for the row too.
            const qreal x = event->position().x() - visualRect(index).left();
            if (auto branch = RevisionListGraphPainter::branchAt(*row, x)) {
                emit branchCheckoutRequested(branch);
                return;
            }
        }
    }
    emit rowDoubleClicked(index.isValid() ? index.row() : -1);
}

void RevisionTableView::keyPressEvent(QKeyEvent* event)
{
    bool taken = false;
    // The owner is asked first; a key it takes never reaches the table's own navigation.
    emit keyPressed(event, &taken);
    if (taken)
        return;
    QTableView::keyPressEvent(event);
    // Already on the first or last commit, the table would not move: the list scrolled away
    // with the scroll bar comes back to it all the same.
    if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) && currentIndex().isValid())
        scrollTo(currentIndex());
}

QModelIndex RevisionTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Home and End go to the first and last commit; the table would only walk the row's columns.
    if ((cursorAction == MoveHome || cursorAction == MoveEnd) && model() && model()->rowCount() > 0) {
        const int row = cursorAction == MoveHome ? 0 : model()->rowCount() - 1;
        // The column is kept so that the view does not jump sideways. With no current cell it is
        // -1, which max() turns into column 0.
        return model()->index(row, std::max(currentIndex().column(), 0));
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

QItemSelectionModel::SelectionFlags RevisionTableView::selectionCommand(const QModelIndex& index,
                                                                        const QEvent* event) const
{
    // Ctrl only moves the current row with the arrows; Ctrl+Home and Ctrl+End select like Home and End.
    if (event && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Shift is left to the base class, so Shift+End still extends the selection to the last
        // commit.
        if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) && !(key->modifiers() & Qt::ShiftModifier))
            return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    }
    return QTableView::selectionCommand(index, event);
}

void RevisionTableView::startDrag(Qt::DropActions /*supportedActions*/)
{
    const QList<int> rows = selectedRowNumbers();
    // Only a single row can be dragged; with several selected, or none, no drag begins.
    if (rows.size() != 1)
        return;
    QMimeData* data = nullptr;
    emit rowDragRequested(rows.front(), &data);
    if (!data)
        return;
    // The base class must be named here because the constant rowHeight of this class hides the
    // method.
    const QRect rect(0, rowViewportPosition(rows.front()), viewport()->width(), QTableView::rowHeight(rows.front()));
    auto* drag = new QDrag(this);
    // QDrag takes ownership of the data from here on.
    drag->setMimeData(data);
    drag->setPixmap(viewport()->grab(rect));
    // The hot spot is the pointer's place within the grabbed row, so the picture stays under the
    // pointer where it was picked up.
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - rect.topLeft());
    // exec() returns only when the drag is over. Clearing the mark afterwards also covers a drag
    // that was cancelled or dropped elsewhere.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    setDropIndicator(std::nullopt);
}

std::optional<std::pair<int, RevisionTableView::DropPosition>> RevisionTableView::dropTarget(const QPoint& position) const
{
    const int row = rowAt(position.y());
    if (row < 0)
        return std::nullopt;
    const int top = rowViewportPosition(row);
    const int height = QTableView::rowHeight(row);
    // The top and bottom quarters of a row mean a place between rows, the middle the row itself.
    // With a height of 22 the quarter is 5: offsets 0 to 4 are above the row, 5 to 16 on it, 17 to
    // 21 above the next one. Both sides of a border thus give the same target. The last row's
    // bottom quarter has no next row and gives none.
    const int offset = position.y() - top;
    if (offset < height / 4)
        return std::pair{row, DropPosition::above};
    if (offset >= height - height / 4) {
        if (row + 1 >= model()->rowCount())
            return std::nullopt;
        return std::pair{row + 1, DropPosition::above};
    }
    return std::pair{row, DropPosition::on};
}

bool RevisionTableView::isOwnRowDrag(const QDropEvent* event) const
{
    // The source is this widget only for drags begun in startDrag(); the connection test keeps
    // dropping off when no owner handles row drags.
    return event->source() == this && isSignalConnected(QMetaMethod::fromSignal(&RevisionTableView::rowDragRequested));
}

void RevisionTableView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!isOwnRowDrag(event)) {
        event->ignore();
        return;
    }
    // Entering is accepted without looking at the row; each later move decides for the row under
    // the pointer.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void RevisionTableView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!isOwnRowDrag(event)) {
        event->ignore();
        return;
    }
    const auto target = dropTarget(event->position().toPoint());
    // This starts as false, so a place is refused when no receiver answers.
    bool allowed = false;
    if (target)
        emit rowDropCheckRequested(target->first, &allowed);
    if (allowed) {
        setDropIndicator(target);
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        setDropIndicator(std::nullopt);
        event->ignore();
    }
}

void RevisionTableView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropIndicator(std::nullopt);
    event->accept();
}

void RevisionTableView::dropEvent(QDropEvent* event)
{
    setDropIndicator(std::nullopt);
    // The target is worked out again from the drop position, as the mark has just been cleared.
    // The base class is not called, so the model itself moves nothing; the receiver does the work
    // and reports it through taken.
    const auto target = isOwnRowDrag(event) ? dropTarget(event->position().toPoint()) : std::nullopt;
    bool taken = false;
    if (target)
        emit rowDropRequested(event->mimeData(), target->first, target->second, &taken);
    if (taken) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void RevisionTableView::setDropIndicator(std::optional<std::pair<int, DropPosition>> indicator)
{
    // Moves within the same zone arrive often and should not repaint each time.
    if (indicator == dropIndicator_)
        return;
    dropIndicator_ = indicator;
    // The whole viewport is repainted because the old mark must vanish as well as the new one
    // appear.
    viewport()->update();
}

void RevisionTableView::paintEvent(QPaintEvent* event)
{
    // The table is painted first so that the drop mark lies on top of the cells.
    QTableView::paintEvent(event);
    if (!dropIndicator_)
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    const int top = rowViewportPosition(dropIndicator_->first);
    // A line at the row's top edge marks a place between rows, a frame the row itself. The frame
    // is inset by 1 because the pen is 2 wide: for a row 22 high it is 20 high, and its stroke
    // just fills the row without touching its neighbours.
    if (dropIndicator_->second == DropPosition::above)
        painter.drawLine(0, top, viewport()->width(), top);
    else
        painter.drawRect(QRect(1, top + 1, viewport()->width() - 2, QTableView::rowHeight(dropIndicator_->first) - 2));
}

} // namespace krel
