/*
 * Presents a tree of repository items to Qt views, with a hidden root above two sections, Recent
 * and Repositories. Each index carries a pointer to its item, so lookups go straight to the tree,
 * and a rebuild resets the model because such pointers may die. Edits and drops change nothing
 * here: they are passed on as the signals renamed and dropped, and their effect appears when the
 * owner calls rebuild. The set of missing paths is kept apart from the tree and survives a
 * rebuild.
 */
#include "RepositoryManager/RepositoryManagerSidebarModel.h"

#include "Appearance/Theme.h"

#include <QFont>
#include <QMimeData>
#include <QUrl>

namespace krel {

namespace {

using Item = RepositoryTreeItem;

} // namespace

RepositoryManagerSidebarModel::RepositoryManagerSidebarModel(QObject* parent) : QAbstractItemModel(parent)
{
    // The sections are added once and stay; rebuild replaces what is below them.
    root_.add(RepositoryTree::section(tr("Recent")), 0);
    root_.add(RepositoryTree::section(tr("Repositories")), 1);
}

// Views lose selection, expansion and persistent indexes in the reset, so the caller has to
// restore them. The tree must be complete before endResetModel, when views start reading again.
void RepositoryManagerSidebarModel::rebuild(const QList<RepositoryEntry>& recent, const QStringList& sourceDirs,
                                            const QList<RepositoryEntry>& repositories)
{
    beginResetModel();
    RepositoryTree::fill(*repositoriesSection(), sourceDirs, repositories);
    // Destroys the old items, and with them any pointer still held to a Recent row.
    recentSection()->children.clear();
    for (const RepositoryEntry& entry : recent)
        recentSection()->add(RepositoryTree::repository(entry), recentSection()->children.size());
    endResetModel();
}

RepositoryTreeItem* RepositoryManagerSidebarModel::item(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Item*>(index.internalPointer()) : nullptr;
}

// The root has no index of its own: Qt uses the invalid index for the top level, and index() and
// rowCount() translate that back to the root.
QModelIndex RepositoryManagerSidebarModel::indexOf(const RepositoryTreeItem* item) const
{
    if (!item || item == &root_)
        return {};
    return createIndex(item->row(), 0, const_cast<Item*>(item));
}

// A repository yields itself, a directory yields the repositories at any depth in tree order, and
// an empty one yields nothing. The item must not be null.
QList<RepositoryTreeItem*> RepositoryManagerSidebarModel::repositoriesBelow(RepositoryTreeItem* item)
{
    if (!item->isDirectory())
        return {item};
    QList<Item*> found;
    for (const auto& child : item->children)
        found.append(repositoriesBelow(child.get()));
    return found;
}

void RepositoryManagerSidebarModel::setMissingPaths(const QSet<QString>& missing)
{
    // The paths whose state differs: from {A, B} to {B, C} these are A and C, and B's row needs no
    // repaint.
    const QSet<QString> changed = (missing_ - missing) + (missing - missing_);
    // Stored before the signals below, because views answer them by asking data() for the icon.
    missing_ = missing;
    if (changed.isEmpty())
        return;
    for (const auto& section : root_.children) {
        for (Item* repository : repositoriesBelow(section.get())) {
            if (changed.contains(repository->entry.path)) {
                const QModelIndex at = indexOf(repository);
                emit dataChanged(at, at, {Qt::DecorationRole});
            }
        }
    }
}

QModelIndex RepositoryManagerSidebarModel::index(int row, int column, const QModelIndex& parent) const
{
    const Item* owner = parent.isValid() ? item(parent) : &root_;
    if (column != 0 || row < 0 || size_t(row) >= owner->children.size())
        return {};
    return createIndex(row, 0, owner->children[size_t(row)].get());
}

QModelIndex RepositoryManagerSidebarModel::parent(const QModelIndex& child) const
{
    const Item* owner = child.isValid() ? item(child)->parent : nullptr;
    // A section's parent is the root, which is reported as the invalid index.
    return owner && owner != &root_ ? indexOf(owner) : QModelIndex();
}

int RepositoryManagerSidebarModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention, only column 0 has children.
    if (parent.column() > 0)
        return 0;
    return int((parent.isValid() ? item(parent) : &root_)->children.size());
}

int RepositoryManagerSidebarModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool RepositoryManagerSidebarModel::hasChildren(const QModelIndex& parent) const
{
    const Item* owner = parent.isValid() ? item(parent) : &root_;
    // A section can always be opened, even while empty.
    return owner->kind == Item::Kind::section || !owner->children.empty();
}

QVariant RepositoryManagerSidebarModel::data(const QModelIndex& index, int role) const
{
    const Item* shown = item(index);
    if (!shown)
        return {};
    const bool repository = shown->kind == Item::Kind::repository;
    switch (role) {
    case Qt::DisplayRole:
        // Two repositories titled "app" would look alike, so such a row reads "app — /src/app".
        return repository && shown->sharesTitle ? shown->title + QStringLiteral(" — ") + shown->entry.path
                                                : shown->title;
    case Qt::EditRole:
        // Without the path added for display, which would otherwise end up in the new name.
        return shown->title;
    case Qt::ToolTipRole:
        if (shown->kind == Item::Kind::sourceFolder)
            return shown->sourceDir;
        if (repository)
            return shown->entry.defaultName() + u'\n' + shown->entry.path;
        return {};
    case Qt::DecorationRole:
        if (repository)
            return Theme::image(isMissing(shown->entry.path) ? QStringLiteral("RepositoryWarningIcon")
                                                             : QStringLiteral("RepositoryIcon"));
        if (shown->kind != Item::Kind::section)
            return Theme::image(QStringLiteral("SmallFolderIcon"));
        return {};
    case Qt::FontRole:
        if (shown->kind == Item::Kind::section) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

// Reports the edit but leaves the tree alone. The edited item must survive the signal, so a
// receiver has to put off any rebuild.
bool RepositoryManagerSidebarModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Item* edited = item(index);
    if (!edited || role != Qt::EditRole)
        return false;
    emit renamed(edited, value.toString());
    return true;
}

Qt::ItemFlags RepositoryManagerSidebarModel::flags(const QModelIndex& index) const
{
    const Item* shown = item(index);
    if (!shown)
        return Qt::NoItemFlags;
    switch (shown->kind) {
    case Item::Kind::section:
        // Sections cannot be selected, and of the two only Repositories takes drops.
        return shown == repositoriesSection() ? Qt::ItemIsEnabled | Qt::ItemIsDropEnabled : Qt::ItemIsEnabled;
    case Item::Kind::sourceFolder:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    case Item::Kind::folder:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    case Item::Kind::repository:
        // The one editable kind, so renamed carries a repository.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }
    return Qt::NoItemFlags;
}

QStringList RepositoryManagerSidebarModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

Qt::DropActions RepositoryManagerSidebarModel::supportedDropActions() const
{
    // Either action is accepted because the source may propose one or the other; dropMimeData
    // treats them alike.
    return Qt::CopyAction | Qt::MoveAction;
}

bool RepositoryManagerSidebarModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                                    const QModelIndex& parent) const
{
    // Only onto "Repositories" or a folder, never between rows.
    const Item* target = item(parent);
    // Qt passes row -1 when the drop is on an item itself.
    return row == -1 && target && (flags(parent) & Qt::ItemIsDropEnabled) && data->hasUrls();
}

bool RepositoryManagerSidebarModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                                 const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    QStringList paths;
    // Links that are not local files are skipped, and a drop with nothing else is refused. The
    // target is not passed on, so it makes no difference which folder was dropped on.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    if (paths.isEmpty())
        return false;
    emit dropped(paths);
    return true;
}

} // namespace krel
