/*
 * Turns mouse and key events of a table into row signals and works out which rows a menu action
 * covers. The base class handles a mouse event first, so listeners find the selection already
 * updated.
 */
#include "Widgets/TableViewWithDoubleClick.h"

#include <QKeyEvent>
#include <QMouseEvent>

TableViewWithDoubleClick::TableViewWithDoubleClick(QWidget* parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

void TableViewWithDoubleClick::mousePressEvent(QMouseEvent* event)
{
    QTableView::mousePressEvent(event);
    const int row = rowAt(event->position().toPoint().y());
    // rowAt() gives -1 below the last row, which reports nothing.
    if (row >= 0)
        emit rowClicked(row);
}

void TableViewWithDoubleClick::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    const int row = rowAt(event->position().toPoint().y());
    if (row >= 0)
        emit rowDoubleClicked(row);
}

void TableViewWithDoubleClick::keyPressEvent(QKeyEvent* event)
{
    // There is no selection model until a model is set.
    const QModelIndex current = selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
    const bool selected = current.isValid() && selectionModel()->isRowSelected(current.row(), current.parent());
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && selected) {
        emit returnPressedOnRow(current.row());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QList<int> TableViewWithDoubleClick::selectedOrClickedRows(int clickedRow) const
{
    QList<int> rows;
    if (selectionModel())
        for (const QModelIndex& index : selectionModel()->selectedRows())
            rows.append(index.row());
    // With rows 4 and 2 selected, a click on 7 gives {7} and a click on 2 gives {2, 4}; -1 stands
    // for no clicked row and gives the selection.
    if (clickedRow >= 0 && !rows.contains(clickedRow))
        return {clickedRow};
    std::sort(rows.begin(), rows.end());
    return rows;
}
