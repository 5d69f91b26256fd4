/*
 * Holds the blame rows as a flat list and replaces them as a whole. Pointers from item() lead into
 * that list and last only until the next setItems.
 */
#include "History/Blame/BlameTableModel.h"

namespace krel {

void BlameTableModel::setItems(std::vector<BlameItem> items)
{
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

const BlameItem* BlameTableModel::item(int row) const
{
    // Row -1, which the view gets for a point below the last row, gives null.
    return row >= 0 && size_t(row) < items_.size() ? &items_[size_t(row)] : nullptr;
}

int BlameTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant BlameTableModel::data(const QModelIndex& index, int role) const
{
    const BlameItem* row = item(index.row());
    if (!row || role != Qt::DisplayRole)
        return {};
    // Pending and unknown rows have no revision to read.
    if (row->state == BlameItem::State::known)
        return row->revision->header().message;
    return {};
}

// Rows are never selected: their parts take the clicks.
Qt::ItemFlags BlameTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

} // namespace krel
