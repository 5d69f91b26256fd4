/*
 * Works out what a selection command would leave selected and lets the receiver refuse it before
 * the base class applies it.
 */
#include "Sidebar/Outline/SidebarSelectionModel.h"

#include <QMetaMethod>

namespace krel {

void SidebarSelectionModel::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    // Commands that only clear or deselect pass without a question.
    if ((command & (Select | Toggle)) && isSignalConnected(QMetaMethod::fromSignal(&SidebarSelectionModel::selectionProposed))) {
        // Merged on a copy; a Clear in the command starts from nothing, as the real selection
        // would.
        QItemSelection proposed = command & Clear ? QItemSelection() : this->selection();
        proposed.merge(selection, command & (Select | Deselect | Toggle));
        bool allowed = true;
        emit selectionProposed(proposed.indexes(), &allowed);
        if (!allowed)
            return;
    }
    QItemSelectionModel::select(selection, command);
}

void SidebarSelectionModel::select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    select(QItemSelection(index, index), command);
}

} // namespace krel
