/*
 * Turns a view's selection and the clicked row into a sorted list of rows.
 */
#include "Widgets/Menus/ContextMenuRows.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <algorithm>

namespace krel {

QList<int> contextMenuRows(const QAbstractItemView& view, int clickedRow)
{
    QList<int> selected;
    if (const QItemSelectionModel* selection = view.selectionModel()) {
        for (const QModelIndex& index : selection->selectedRows())
            selected.append(index.row());
    }
    std::sort(selected.begin(), selected.end());
    // With rows 2 and 5 selected, a click on 5 gives {2, 5} and a click on 3 gives {3}.
    if (clickedRow < 0 || selected.contains(clickedRow))
        return selected;
    return {clickedRow};
}

} // namespace krel
