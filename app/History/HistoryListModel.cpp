/*
 * Presents the history to Qt's views as a tree of at most two levels, with revisions on top and a
 * folder revision's files below. A valid index carries a raw pointer to its item, so going from
 * index to item is a cast, while going from item to index searches the item's siblings. The shared
 * pointers in `items_` and `subItems` own the items, and an index is good only while they do.
 */
#include "History/HistoryListModel.h"

#include "History/Common/HistoryTexts.h"

#include <QSize>

namespace krel {

void HistoryListModel::appendItems(std::vector<HistoryItemPtr> items)
{
    if (items.empty())
        return;
    // The last row is inclusive: 3 items after 5 rows are announced as 5 to 7. An empty batch
    // would announce a last row before the first, hence the return above.
    beginInsertRows({}, int(items_.size()), int(items_.size() + items.size()) - 1);
    std::move(items.begin(), items.end(), std::back_inserter(items_));
    endInsertRows();
}

HistoryItem* HistoryListModel::item(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<HistoryItem*>(index.internalPointer()) : nullptr;
}

QModelIndex HistoryListModel::indexOf(const HistoryItem* item) const
{
    if (!item)
        return {};
    // A null parent marks a top-level item; a file row is looked up in its own revision's list.
    const auto& siblings = item->parent ? item->parent->subItems : items_;
    for (size_t row = 0; row < siblings.size(); ++row)
        if (siblings[row].get() == item)
            return createIndex(int(row), 0, siblings[row].get());
    return {};
}

QModelIndex HistoryListModel::index(int row, int column, const QModelIndex& parent) const
{
    const auto& list = parent.isValid() ? item(parent)->subItems : items_;
    if (row < 0 || size_t(row) >= list.size() || column != 0)
        return {};
    return createIndex(row, column, list[size_t(row)].get());
}

QModelIndex HistoryListModel::parent(const QModelIndex& index) const
{
    const HistoryItem* child = item(index);
    return child ? indexOf(child->parent) : QModelIndex();
}

int HistoryListModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(items_.size());
    const HistoryItem* folder = item(parent);
    return folder->kind == HistoryItem::Kind::folderRevision ? int(folder->subItems.size()) : 0;
}

int HistoryListModel::columnCount(const QModelIndex&) const { return 1; }

QVariant HistoryListModel::data(const QModelIndex& index, int role) const
{
    const HistoryItem* row = item(index);
    if (!row)
        return {};
    // Every row reports the same height, as the list's uniform row heights require.
    if (role == Qt::SizeHintRole)
        return QSize(200, rowHeight_);
    if (role != Qt::DisplayRole)
        return {};
    if (row->kind == HistoryItem::Kind::file)
        return row->changedFile ? row->changedFile->path() : QString();
    return subjectOf(row->revision.revision()->header().message);
}

// Revision headers of a folder's history fold and unfold but are never selected.
Qt::ItemFlags HistoryListModel::flags(const QModelIndex& index) const
{
    const HistoryItem* row = item(index);
    if (!row)
        return Qt::NoItemFlags;
    return row->kind == HistoryItem::Kind::folderRevision ? Qt::ItemIsEnabled
                                                           : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace krel
