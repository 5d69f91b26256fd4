/*
 * Serves the built rows to a Qt view. data() and flags() both look their row up through item(), so
 * an index outside the list yields no data and no flags. The starred and showCloneButton fields
 * change what data() returns for the same rows.
 */
#include "Accounts/Repositories/RepositoryListModel.h"

#include "Appearance/AsWritten.h"

namespace krel {

void RepositoryListModel::setItems(QList<RemoteRepositoryItem> items)
{
    // The reset makes views drop their indexes and selection, which would otherwise point at old
    // rows.
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

const RemoteRepositoryItem* RepositoryListModel::item(const QModelIndex& index) const
{
    return index.isValid() && index.row() < items_.size() ? &items_[index.row()] : nullptr;
}

int RepositoryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant RepositoryListModel::data(const QModelIndex& index, int role) const
{
    const RemoteRepositoryItem* row = item(index);
    if (!row)
        return {};
    if (role == Qt::DisplayRole) {
        if (row->group)
            return *row->group;
        // Starred rows have no owner header, so the owner goes into the text, as in "owner /
        // name".
        return starred ? row->repository->owner + QStringLiteral(" / ") + row->repository->name : row->repository->name;
    }
    if (role == Qt::ToolTipRole && showCloneButton && row->repository)
        return asWrittenToolTip("Clone '" + row->repository->name + "'");
    return {};
}

Qt::ItemFlags RepositoryListModel::flags(const QModelIndex& index) const
{
    const RemoteRepositoryItem* row = item(index);
    if (!row)
        return Qt::NoItemFlags;
    return row->isHeader() ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace krel
