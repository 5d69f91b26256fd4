/*
 * Presents a revision's tree to Qt views and reads folders lazily. A folder's children are unset
 * until read and an empty list once it is known to have none; hasChildren, canFetchMore and
 * rowCount all rest on that difference. When a view wants more, fetchMore only emits a signal, and
 * the rows arrive later through setChildren. Model indexes carry raw item pointers, which stay
 * good because each item is held by a unique_ptr until the next reset.
 */
#include "RevisionDetails/FileTree/RevisionFileTreeModel.h"

#include "Appearance/FileTypeIconService.h"

#include <QFileInfo>
#include <QMimeData>

namespace krel {

// Looks only one level down, and gives null both for an unread folder and for a name that isn't
// there.
RevisionFileTreeItem* RevisionFileTreeItem::child(const QString& childName) const
{
    if (!children)
        return nullptr;
    for (const auto& item : *children)
        if (item->name == childName)
            return item.get();
    return nullptr;
}

RevisionFileTreeModel::RevisionFileTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

// Children are left unset on the new items, which marks folders as unread. The parent is null for
// top-level entries.
RevisionFileTreeModel::Items RevisionFileTreeModel::makeItems(const std::vector<FileTreeItem>& entries,
                                                              RevisionFileTreeItem* parent) const
{
    auto& icons = FileTypeIconService::shared();
    Items items;
    items.reserve(entries.size());
    for (const FileTreeItem& entry : entries) {
        auto item = std::make_unique<RevisionFileTreeItem>();
        item->name = entry.fileName;
        item->isDirectory = entry.itemType == FileTreeItemType::directory;
        item->isSubmodule = entry.itemType == FileTreeItemType::submodule;
        // Only the part after the last dot picks the icon, so a.tar.gz is looked up as gz.
        item->image = item->isDirectory ? icons.folderIcon() : icons.icon(QFileInfo(entry.fileName).suffix());
        item->fileTreeItem = entry;
        item->parent = parent;
        items.push_back(std::move(item));
    }
    return items;
}

void RevisionFileTreeModel::setRootItems(const std::vector<FileTreeItem>& entries)
{
    // The reset destroys the old items, so folder pointers handed out earlier by fetchRequested
    // must not be passed to setChildren afterwards.
    beginResetModel();
    root_ = makeItems(entries, nullptr);
    endResetModel();
}

void RevisionFileTreeModel::setChildren(RevisionFileTreeItem* folder, const std::vector<FileTreeItem>& entries)
{
    // Cleared even when the answer is then dropped. A second answer for a folder already read
    // changes nothing, so existing indexes below it stay valid.
    folder->loading = false;
    if (folder->children)
        return;
    Items items = makeItems(entries, folder);
    const QModelIndex parent = indexOf(folder);
    if (items.empty()) {
        folder->children.emplace();
        // The view asked for rows the folder turned out not to have.
        emit dataChanged(parent, parent);
        return;
    }
    // The last row is inclusive: 3 entries announce rows 0 to 2. An empty list would give -1,
    // which is why it is handled above. The children must be stored between the begin and end
    // calls, so that rowCount changes when views expect it.
    beginInsertRows(parent, 0, int(items.size()) - 1);
    folder->children = std::move(items);
    endInsertRows();
}

RevisionFileTreeItem* RevisionFileTreeModel::item(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<RevisionFileTreeItem*>(index.internalPointer()) : nullptr;
}

// The row is not stored but found by searching the siblings, so the cost grows with the folder's
// size. A null item stands for the root and gives an invalid index, which is how parent() answers
// for top-level entries.
QModelIndex RevisionFileTreeModel::indexOf(const RevisionFileTreeItem* item) const
{
    if (!item)
        return {};
    const Items& siblings = item->parent ? *item->parent->children : root_;
    for (size_t row = 0; row < siblings.size(); ++row)
        if (siblings[row].get() == item)
            return createIndex(int(row), 0, const_cast<RevisionFileTreeItem*>(item));
    return {};
}

// Null means not read yet, as opposed to a list without entries.
const RevisionFileTreeModel::Items* RevisionFileTreeModel::childrenOf(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return &root_;
    const RevisionFileTreeItem* folder = item(parent);
    return folder->children ? &*folder->children : nullptr;
}

QModelIndex RevisionFileTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Items* items = childrenOf(parent);
    if (!items || column != 0 || row < 0 || size_t(row) >= items->size())
        return {};
    return createIndex(row, 0, (*items)[size_t(row)].get());
}

QModelIndex RevisionFileTreeModel::parent(const QModelIndex& index) const
{
    const RevisionFileTreeItem* child = item(index);
    return child ? indexOf(child->parent) : QModelIndex();
}

int RevisionFileTreeModel::rowCount(const QModelIndex& parent) const
{
    const Items* items = childrenOf(parent);
    return items ? int(items->size()) : 0;
}

int RevisionFileTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

// An unread folder claims to have children so that views let the user expand it, which triggers
// the read; the claim ends if the folder proves empty.
bool RevisionFileTreeModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return !root_.empty();
    const RevisionFileTreeItem* folder = item(parent);
    return folder->isDirectory && (!folder->children || !folder->children->empty());
}

// The invisible root has no item and so never fetches; setRootItems fills it.
bool RevisionFileTreeModel::canFetchMore(const QModelIndex& parent) const
{
    const RevisionFileTreeItem* folder = item(parent);
    return folder && folder->isDirectory && !folder->children && !folder->loading;
}

void RevisionFileTreeModel::fetchMore(const QModelIndex& parent)
{
    RevisionFileTreeItem* folder = item(parent);
    if (!folder || !canFetchMore(parent))
        return;
    // The loading flag is not set here: until the receiver sets it or delivers the children,
    // another call emits again.
    emit fetchRequested(folder);
}

QVariant RevisionFileTreeModel::data(const QModelIndex& index, int role) const
{
    const RevisionFileTreeItem* entry = item(index);
    if (!entry)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return entry->name;
    case Qt::DecorationRole:
        return entry->image;
    case Qt::ToolTipRole:
        return entry->fileTreeItem.filePath;
    default:
        return {};
    }
}

Qt::ItemFlags RevisionFileTreeModel::flags(const QModelIndex& index) const
{
    const RevisionFileTreeItem* entry = item(index);
    if (!entry)
        return Qt::NoItemFlags;
    // Non-folders are flagged as never having children, which spares views from asking.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
           (entry->isDirectory ? Qt::NoItemFlags : Qt::ItemNeverHasChildren);
}

QStringList RevisionFileTreeModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData* RevisionFileTreeModel::mimeData(const QModelIndexList& indexes) const
{
    std::vector<const RevisionFileTreeItem*> items;
    for (const QModelIndex& index : indexes)
        if (const RevisionFileTreeItem* entry = item(index))
            items.push_back(entry);
    // The receiver fills this through the pointer, so it must be connected directly; a queued call
    // would come after the local is gone. If it stays null, Qt's views start no drag.
    QMimeData* data = nullptr;
    emit dragDataRequested(items, &data);
    return data;
}

Qt::DropActions RevisionFileTreeModel::supportedDragActions() const
{
    return Qt::CopyAction;
}

} // namespace krel
