/*
 * Turns a tree of SidebarItem objects into Qt model indexes. An index carries its item as the
 * internal pointer, so going down reads the children, and going up reads the parent pointer and
 * then looks for that parent's row. The pointers are raw, so rows may be freed only within a
 * reset, which makes the views drop their indexes. Questions about drags and drops are emitted
 * with an out-parameter that is read straight after, which needs receivers connected directly on
 * the same thread.
 */
#include "Sidebar/Outline/SidebarModel.h"

#include "Sidebar/Outline/SidebarCell.h"

#include <QMetaMethod>
#include <QMimeData>

#include <algorithm>

namespace krel {

SidebarItem* SidebarModel::itemAt(const QModelIndex& index)
{
    return index.isValid() ? static_cast<SidebarItem*>(index.internalPointer()) : nullptr;
}

int SidebarModel::rowOf(const SidebarItem* item) const
{
    // Top-level rows have no parent and are searched in the owner's list; an item left out of it,
    // such as a group not shown now, gives -1 and so an invalid index.
    if (!item->parent) {
        const auto at = std::find(topLevel.begin(), topLevel.end(), item);
        return at == topLevel.end() ? -1 : int(at - topLevel.begin());
    }
    const auto& siblings = item->parent->children;
    // The remembered row is tested against the siblings before it is used, so an out-of-date one
    // costs a search and not a wrong row.
    if (item->rowHint >= 0 && size_t(item->rowHint) < siblings.size() && siblings[item->rowHint].get() == item)
        return item->rowHint;
    const auto at = std::find_if(siblings.begin(), siblings.end(), [&](const SidebarItemPtr& c) { return c.get() == item; });
    if (at == siblings.end())
        return -1;
    item->rowHint = int(at - siblings.begin());
    return item->rowHint;
}

QModelIndex SidebarModel::indexOf(const SidebarItem* item) const
{
    const int row = item ? rowOf(item) : -1;
    return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<SidebarItem*>(item));
}

QModelIndex SidebarModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    SidebarItem* item = nullptr;
    if (!parent.isValid()) {
        if (size_t(row) < topLevel.size())
            item = topLevel[row];
    } else if (auto* folder = dynamic_cast<FolderSidebarItem*>(itemAt(parent)); folder && size_t(row) < folder->children.size()) {
        item = folder->children[row].get();
        // Noted while the row is known, so that a later parent() or indexOf() in a folder with
        // many rows finds it without a search.
        item->rowHint = row;
    }
    return item ? createIndex(row, 0, item) : QModelIndex();
}

QModelIndex SidebarModel::parent(const QModelIndex& child) const
{
    const SidebarItem* item = itemAt(child);
    return item && item->parent ? indexOf(item->parent) : QModelIndex();
}

int SidebarModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(topLevel.size());
    const auto* folder = dynamic_cast<const FolderSidebarItem*>(itemAt(parent));
    return folder ? int(folder->children.size()) : 0;
}

bool SidebarModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return !topLevel.empty();
    const SidebarItem* item = itemAt(parent);
    // Group rows can always be opened, other folders only when they hold something.
    if (dynamic_cast<const SidebarGroupItem*>(item))
        return true;
    const auto* folder = dynamic_cast<const FolderSidebarItem*>(item);
    return folder && !folder->children.empty();
}

QVariant SidebarModel::data(const QModelIndex& index, int role) const
{
    const SidebarItem* item = itemAt(index);
    if (!item)
        return {};
    if (role == ItemRole)
        return QVariant::fromValue(static_cast<void*>(const_cast<SidebarItem*>(item)));
    switch (role) {
    case Qt::DisplayRole:
        return item->title;
    case Qt::AccessibleTextRole:
        // Bold is all the row shows of being current, and the badge of changes is drawn; a screen
        // reader says both.
        if (SidebarCell::isEmphasised(*item))
            return tr("%1, current").arg(item->title);
        if (const QString changes = SidebarCell::changesBadge(*item); !changes.isEmpty())
            return item->title + QStringLiteral(", ") + changes;
        return item->title;
    case Qt::DecorationRole:
        return item->image.isNull() ? QVariant() : QVariant(item->image);
    case Qt::ToolTipRole:
        return item->toolTip ? QVariant(*item->toolTip) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the space outside the rows and the gaps between top-level ones;
    // with this flag, drops there are put to the owner too.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    // Rows drag only in outlines whose owner answers for them.
    if (isSignalConnected(QMetaMethod::fromSignal(&SidebarModel::dragDataRequested)))
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QMimeData* SidebarModel::mimeData(const QModelIndexList& indexes) const
{
    // Only one row is dragged at a time.
    if (indexes.size() != 1)
        return nullptr;
    const SidebarItem* item = itemAt(indexes.first());
    QMimeData* data = nullptr;
    if (item)
        emit dragDataRequested(*item, &data);
    return data;
}

// The base class's own test of action and format is not run here; the answer is the receiver's
// alone. The row is -1 when the pointer is on the parent itself and not between its children.
bool SidebarModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) const
{
    bool allowed = false;
    emit dropCheckRequested(data, itemAt(parent), row, &allowed);
    return allowed;
}

bool SidebarModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent)
{
    bool taken = false;
    emit dropRequested(data, itemAt(parent), row, &taken);
    return taken;
}

void SidebarModel::rowChanged(const SidebarItem* item)
{
    // An item the model does not show has no valid index and nothing is sent, so callers need not
    // check first.
    const QModelIndex index = indexOf(item);
    if (index.isValid())
        emit dataChanged(index, index);
}

} // namespace krel
