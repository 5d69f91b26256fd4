#include "RepositoryManager/RepositoryManagerOutlineView.h"

namespace krel {

RepositoryManagerOutlineView::RepositoryManagerOutlineView(QWidget* parent) : InputEventHandlerTreeView(parent) {}

QItemSelectionModel::SelectionFlags RepositoryManagerOutlineView::selectionCommand(const QModelIndex& index,
                                                                                  const QEvent* event) const
{
    if (index.isValid() && !(index.flags() & Qt::ItemIsSelectable))
        return QItemSelectionModel::NoUpdate;
    return InputEventHandlerTreeView::selectionCommand(index, event);
}

} // namespace krel
