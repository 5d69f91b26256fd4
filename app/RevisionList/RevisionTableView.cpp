#include "RevisionList/RevisionTableView.h"

#include "RevisionList/RevisionListGraphPainter.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QMouseEvent>

RevisionTableView::RevisionTableView(QWidget* parent)
    : QTableView(parent)
    , delegate_(new RevisionSubjectDelegate(this))
    , textDelegate_(new RevisionTextDelegate(this))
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
    setMouseTracking(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(20);
    setItemDelegateForColumn(RevisionTableModel::Subject, delegate_);
    for (int column : {RevisionTableModel::Author, RevisionTableModel::ShaColumn, RevisionTableModel::Date})
        setItemDelegateForColumn(column, textDelegate_);
}

void RevisionTableView::setRevisionModel(RevisionTableModel* model)
{
    model_ = model;
    model_->setPalette(palette());
    setModel(model);
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(RevisionTableModel::Subject, QHeaderView::Stretch);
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
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    const auto& graph = *model_->source().visualGraph();
    for (int row : rows)
        commits.append(graph.sha(row));
    return commits;
}

void RevisionTableView::selectCommits(const QList<Sha>& commits)
{
    const auto& graph = *model_->source().visualGraph();
    QItemSelection selection;
    for (const Sha& sha : commits)
        if (const auto row = graph.row(sha))
            selection.select(model_->index(int(*row), 0), model_->index(int(*row), RevisionTableModel::ColumnCount - 1));
    if (selection.isEmpty() && graph.rowCount() > 0)
        selection.select(model_->index(0, 0), model_->index(0, RevisionTableModel::ColumnCount - 1));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void RevisionTableView::setMergeCollapsed(const Sha& merge, bool collapsed, const RepositoryData& data,
                                          const GitModulePtr& gitModule, const std::weak_ptr<krel::JobQueue>& jobQueue)
{
    if (!model_)
        return;
    RevisionsDataSource& source = model_->source();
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
    QPersistentModelIndex hovered;
    if (index.isValid() && index.column() == RevisionTableModel::Subject && model_) {
        const DecoratedRevision* row = model_->decoratedRow(index.row());
        const QRect rect = visualRect(index);
        if (row && RevisionListGraphPainter::isMerge(*row)
            && RevisionListGraphPainter::pointRect(*row, rect.height())
                   .contains(event->position() - QPointF(rect.topLeft())))
            hovered = index;
    }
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
    if (delegate_->hoveredPoint.isValid()) {
        const QModelIndex old = delegate_->hoveredPoint;
        delegate_->hoveredPoint = QPersistentModelIndex();
        viewport()->update(visualRect(old));
    }
}

void RevisionTableView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange && model_)
        model_->setPalette(palette());
    QTableView::changeEvent(event);
}
