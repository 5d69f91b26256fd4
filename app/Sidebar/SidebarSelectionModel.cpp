/*
 * Puts selections that could add rows to the `allows` callback before the base class applies them;
 * plain clearing or deselecting passes unasked.
 */
#include "Sidebar/SidebarSelectionModel.h"

namespace krel {

void SidebarSelectionModel::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    if (allows && (command & (Select | Toggle))) {
        // The command is played out on a copy, starting empty when it clears first.
        QItemSelection proposed = command & Clear ? QItemSelection() : this->selection();
        proposed.merge(selection, command & (Select | Deselect | Toggle));
        if (!allows(proposed.indexes()))
            return;
    }
    QItemSelectionModel::select(selection, command);
}

void SidebarSelectionModel::select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    select(QItemSelection(index, index), command);
}

} // namespace krel
