/*
 * Turns a path-ordered list of changed files into the item model behind the outline view. An
 * update filters the files, compares them with those shown before, and then either applies a few
 * row changes or resets the model and rebuilds its tree. Indexes carry raw item pointers, and the
 * root item stands for the invalid index. The layout mode is read from the view whenever it is
 * needed, while the column count changes only in a reset. Drags and drops go out as signals whose
 * receivers write their answer through a pointer.
 */
#include "CommitView/FileLists/ChangedFilesDataSource.h"

#include "Appearance/FileStatusIconService.h"
#include "Appearance/FileTypeIconService.h"
#include "platform/Log.h"

#include <QFileInfo>
#include <QMimeData>

#include <algorithm>

namespace krel {

namespace {
QString locationOfChangedPath(const QString& path)
{
    // A closing slash is dropped first, so "a/b/" is located in "a"; a path without a folder gives
    // an empty location.
    QString trimmed = path;
    if (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : trimmed.left(slash);
}

QString nameOfChangedPath(const QString& path)
{
    // Without the trim, "a/b/" would give an empty name instead of "b".
    QString trimmed = path;
    if (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.section(QLatin1Char('/'), -1);
}

// Status letters in the declaration order of the change types.
QChar changeTypeStatusLetter(ChangedFile::ChangeType type)
{
    static const char letters[] = "MAD!RCUT?";
    // The clamp keeps the index inside the nine letters: a value above 8 gives '?'. A new change
    // type needs its letter at the matching position.
    return QChar(letters[std::clamp(int(type), 0, 8)]);
}
} // namespace

ChangedFilesDataSource::ChangedFilesDataSource(QObject* parent)
    : QAbstractItemModel(parent)
    , root_(FileListViewItem::makeDirectory(QStringLiteral("root"), QString()))
{
}

ChangedFilesDataSource::~ChangedFilesDataSource() = default;

ChangedFileOutlineView::LayoutMode ChangedFilesDataSource::layoutMode() const
{
    return outlineView_ ? outlineView_->layoutMode() : ChangedFileOutlineView::LayoutMode::tree;
}

QString ChangedFilesDataSource::title(const ChangedFile& file) const
{
    if (layoutMode() == ChangedFileOutlineView::LayoutMode::tree)
        return file.path().section(QLatin1Char('/'), -1);
    return file.path();
}

// Walks both lists once, as a merge does, so both must be in comparePaths() order. With old a, c
// and next b, c: a sorts before b and is deleted, b sorts before c and is inserted, and the two c
// match.
ChangedFilesDataSource::Difference ChangedFilesDataSource::difference(const std::vector<ChangedFile>& next,
                                                                      const std::vector<ChangedFile>& old)
{
    Difference result;
    size_t i = 0;
    size_t j = 0;
    while (i < next.size() && j < old.size()) {
        const int order = ChangedFile::comparePaths(old[j], next[i]);
        if (order < 0) {
            result.deleted.push_back(old[j++]);
        } else if (order > 0) {
            result.inserted.push_back(next[i++]);
        } else if (!(old[j] == next[i])) {
            // The same place, but the row says something else now (a submodule's changes).
            result.deleted.push_back(old[j++]);
            result.inserted.push_back(next[i++]);
        } else {
            ++i;
            ++j;
        }
    }
    // At least one list is used up by now; whatever is left of the other has no counterpart.
    result.deleted.insert(result.deleted.end(), old.begin() + qsizetype(j), old.end());
    result.inserted.insert(result.inserted.end(), next.begin() + qsizetype(i), next.end());
    return result;
}

// Expects the files in path order; filtering keeps that order, which both the difference and add()
// build on.
void ChangedFilesDataSource::update(std::vector<ChangedFile> files, const QString& filter, bool animated)
{
    std::vector<ChangedFile> filtered;
    if (filter.isEmpty()) {
        filtered = files;
    } else {
        for (const ChangedFile& file : files)
            if (file.path().contains(filter, Qt::CaseInsensitive))
                filtered.push_back(file);
    }
    // A different number of columns cannot be told as row changes, so it rules out the incremental
    // way below.
    const int columns = layoutMode() == ChangedFileOutlineView::LayoutMode::combinedList ? 2 : 1;
    // A rebuild needs no difference, and on a large list working it out is not free.
    std::optional<Difference> changes;
    if (animated && columns == columns_)
        changes = difference(filtered, filteredChangedFiles_);
    // Replaced only now, since the difference above still needed the previous filtered list.
    changedFiles_ = std::move(files);
    filteredChangedFiles_ = std::move(filtered);

    const size_t changeCount = changes ? changes->deleted.size() + changes->inserted.size() : 0;
    // Changing single rows lets the view keep its selection and expanded folders, which a reset
    // throws away. From the limit on, one rebuild replaces the many separate row signals.
    if (changes && changeCount < size_t(incrementalLimit)) {
        if (changeCount == 0)
            return;
        // Inserting comes before deleting so that a folder whose only file is exchanged survives:
        // when a/x gives way to a/y, the folder still holds y once x is gone.
        add(changes->inserted, true, true);
        applyChanges(changes->deleted);
        return;
    }
    // Existing indexes point at the items about to be cleared, so clearing and refilling must both
    // stay between the begin and the end of the reset.
    beginResetModel();
    root_->clearChildren();
    columns_ = columns;
    add(filteredChangedFiles_, false, false);
    endResetModel();
    // The view forgets its expanded folders in a reset.
    if (outlineView_)
        outlineView_->expandAll();
}

// `notify` announces each new row to the views; it must be off inside a reset and on outside one.
// `animated` expands the folders that receive rows.
void ChangedFilesDataSource::add(const std::vector<ChangedFile>& files, bool animated, bool notify)
{
    const bool tree = layoutMode() == ChangedFileOutlineView::LayoutMode::tree;
    // The files come in path order, so most share the folder of the one before: tens of thousands
    // of rows are added without splitting each path or looking its folders up again.
    QStringView lastFolderPath;
    FileListViewItem* lastFolder = nullptr;
    for (const ChangedFile& file : files) {
        const QString& path = file.path();
        if (!tree) {
            insert(file, path, root_.get(), animated, notify);
            continue;
        }
        // For "src/ui/a.cpp" the name starts at 7 and the folder is "src/ui". For "a.cpp" no slash
        // is found, so the name starts at 0 and the folder is empty.
        const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
        const QStringView folderPath = QStringView(path).left(std::max<qsizetype>(nameStart - 1, 0));
        // The null check is for the first file: if it lies at the top level, its empty folder path
        // already equals the initial one.
        if (!lastFolder || folderPath != lastFolderPath) {
            lastFolder = root_.get();
            // With the name starting at 7, `start` goes 0, 4, 7 and the folders "src" and "ui" are
            // looked up or made in turn. A top-level file skips the loop and stays at the root.
            for (qsizetype start = 0; start < nameStart;) {
                const qsizetype slash = path.indexOf(QLatin1Char('/'), start);
                lastFolder = folder(QStringView(path).mid(start, slash - start), lastFolder, animated, notify);
                start = slash + 1;
            }
            // Only a view into a path held by `files`, which must not change while the loop runs.
            lastFolderPath = folderPath;
        }
        insert(file, path.mid(nameStart), lastFolder, animated, notify);
    }
}

FileListViewItem* ChangedFilesDataSource::folder(QStringView name, FileListViewItem* parent, bool animated,
                                                 bool notify)
{
    if (FileListViewItem* existing = parent->childFolder(name))
        return existing;
    // Folders at the top take their bare name, so the root's own title never gets into a path.
    const QString path = parent == root_.get() ? name.toString() : parent->path() + QLatin1Char('/') + name.toString();
    auto item = FileListViewItem::makeDirectory(name.toString(), path);
    // The row is worked out before the item goes in, because beginInsertRows() has to name it
    // while the tree is still unchanged.
    const int at = parent->insertionIndex(*item);
    if (notify)
        beginInsertRows(indexOf(parent), at, at);
    FileListViewItem* inserted = parent->insertChild(at, std::move(item));
    if (notify)
        endInsertRows();
    if (animated) {
        expand(parent);
        expand(inserted);
    }
    return inserted;
}

void ChangedFilesDataSource::insert(const ChangedFile& file, const QString& title, FileListViewItem* folder,
                                    bool animated, bool notify)
{
    // A file already in the folder is left as it is, so a duplicate adds no second row.
    if (folder->fileIndex(file, title) >= 0)
        return;
    auto item = FileListViewItem::makeFile(title, file);
    const int at = folder->insertionIndex(*item);
    if (notify)
        beginInsertRows(indexOf(folder), at, at);
    folder->insertChild(at, std::move(item));
    if (notify)
        endInsertRows();
    if (animated)
        expand(folder);
}

// Looks each file up the way add() placed it: by its full path under the root in the flat layouts,
// by folder and name in the tree. One that is not found is logged and skipped, and the others are
// still removed.
void ChangedFilesDataSource::applyChanges(const std::vector<ChangedFile>& deleted)
{
    const bool tree = layoutMode() == ChangedFileOutlineView::LayoutMode::tree;
    for (const ChangedFile& file : deleted) {
        FileListViewItem* current = root_.get();
        QString name = file.path();
        bool found = true;
        if (tree) {
            const QStringList components = file.path().split(QLatin1Char('/'));
            // Stops short of the last component, which is the file's name: "src/ui/a.cpp" walks
            // through "src" and "ui" only.
            for (qsizetype i = 0; i + 1 < components.size(); ++i) {
                FileListViewItem* next = current->childFolder(components[i]);
                if (!next) {
                    logError(QStringLiteral("Can't find folder '%1' for '%2' in current folder structure")
                                 .arg(components[i], file.path()));
                    found = false;
                    break;
                }
                expand(next);
                current = next;
            }
            name = components.last();
        }
        if (!found)
            continue;
        const int at = current->fileIndex(file, name);
        if (at < 0) {
            logError(QStringLiteral("Can't find '%1' in current folder structure").arg(file.path()));
            continue;
        }
        remove(current, at);
    }
}

void ChangedFilesDataSource::remove(FileListViewItem* parent, int at)
{
    // Folders left empty go with their last row.
    while (parent) {
        // If x is all that a/b holds and b all that a holds, three rounds remove x, b and a. The
        // root is never removed.
        beginRemoveRows(indexOf(parent), at, at);
        parent->takeChild(at);
        endRemoveRows();
        if (parent == root_.get() || parent->childCount() > 0)
            return;
        // The emptied folder's row has to be read before `parent` moves up to the folder that
        // holds it.
        at = parent->row();
        parent = parent->parent();
    }
}

void ChangedFilesDataSource::expand(FileListViewItem* item)
{
    if (outlineView_ && item != root_.get())
        outlineView_->expand(indexOf(item));
}

FileListViewItem* ChangedFilesDataSource::item(const QModelIndex& index) const
{
    // An invalid index gives null, so the drop signals carry null for a drop on the list as a
    // whole.
    return index.isValid() ? static_cast<FileListViewItem*>(index.internalPointer()) : nullptr;
}

QModelIndex ChangedFilesDataSource::indexOf(const FileListViewItem* item, int column) const
{
    if (!item || item == root_.get())
        return {};
    return createIndex(item->row(), column, const_cast<FileListViewItem*>(item));
}

QModelIndex ChangedFilesDataSource::index(int row, int column, const QModelIndex& parent) const
{
    const FileListViewItem* folder = parent.isValid() ? item(parent) : root_.get();
    // Files have no children, and a row or column out of range gives an invalid index.
    if (!folder || !folder->isDirectory() || row < 0 || row >= folder->childCount() || column < 0 ||
        column >= columns_)
        return {};
    return createIndex(row, column, folder->child(row));
}

QModelIndex ChangedFilesDataSource::parent(const QModelIndex& index) const
{
    const FileListViewItem* child = item(index);
    // Top-level rows report an invalid parent, which is how the view knows the hidden root.
    if (!child || child->parent() == root_.get() || !child->parent())
        return {};
    // Parents are given in column 0, the only one rowCount() reports children under.
    return indexOf(child->parent());
}

int ChangedFilesDataSource::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const FileListViewItem* folder = parent.isValid() ? item(parent) : root_.get();
    return folder && folder->isDirectory() ? folder->childCount() : 0;
}

int ChangedFilesDataSource::columnCount(const QModelIndex&) const
{
    // The count as of the last reset, not the one the current layout mode asks for, so the view
    // learns of a change only through a reset.
    return columns_;
}

namespace {

// The change a status icon shows, in words a screen reader says after the file's name. A new
// file git does not track yet shares the icon of an added one, but nothing was added.
QString spokenChange(const ChangedFile& file)
{
    if (file.workingDirectoryStatus() == ChangedFile::Status::untracked || file.status() == ChangedFile::Status::untracked)
        return QStringLiteral("untracked");
    if (file.hasOnlyUntrackedContent())
        return QStringLiteral("untracked content");
    switch (file.changeType()) {
    case ChangedFile::ChangeType::modified: return QStringLiteral("modified");
    case ChangedFile::ChangeType::added: return QStringLiteral("added");
    case ChangedFile::ChangeType::deleted: return QStringLiteral("deleted");
    case ChangedFile::ChangeType::ignored: return QStringLiteral("ignored");
    case ChangedFile::ChangeType::renamed: return QStringLiteral("renamed");
    case ChangedFile::ChangeType::copied: return QStringLiteral("copied");
    case ChangedFile::ChangeType::unmerged: return QStringLiteral("conflicted");
    case ChangedFile::ChangeType::typeChanged: return QStringLiteral("type changed");
    // An empty word makes the accessible text the name alone.
    case ChangedFile::ChangeType::unknown: return QString();
    }
    return QString();
}

} // namespace

QVariant ChangedFilesDataSource::data(const QModelIndex& index, int role) const
{
    const FileListViewItem* row = item(index);
    if (!row)
        return {};
    const bool combined = layoutMode() == ChangedFileOutlineView::LayoutMode::combinedList;
    if (row->isDirectory()) {
        // A folder fills the first column only, with its name and icon. It gives no status icon,
        // so the delegate draws its row the standard way.
        if (index.column() != 0)
            return {};
        if (role == Qt::DisplayRole)
            return row->title();
        if (role == Qt::DecorationRole)
            return FileTypeIconService::shared().folderIcon();
        return {};
    }
    const ChangedFile& file = row->changedFile();
    // The location column answers with text alone; without a status icon its cells are drawn the
    // standard way too.
    if (index.column() == 1)
        return role == Qt::DisplayRole ? QVariant(locationOfChangedPath(file.path())) : QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // In the combined layout the row's title is the full path, so the name has to be cut out
        // of it here.
        return combined ? nameOfChangedPath(file.path()) : row->title();
    case Qt::AccessibleTextRole: {
        const QString name = combined ? nameOfChangedPath(file.path()) : row->title();
        const QString change = spokenChange(file);
        // Reads as "a.cpp, modified", for example.
        return change.isEmpty() ? name : name + QStringLiteral(", ") + change;
    }
    case Qt::DecorationRole:
        // The suffix is what follows the last dot: "x.tar.gz" asks for the icon of "gz".
        return FileTypeIconService::shared().icon(QFileInfo(file.path()).suffix());
    case Qt::ToolTipRole:
        return file.path();
    case ChangeTypeRole:
        return int(file.changeType());
    case StatusIconRole:
        // New files alone in a submodule look as new files do.
        return FileStatusIconService::shared().icon(changeTypeStatusLetter(
            file.hasOnlyUntrackedContent() ? ChangedFile::ChangeType::added : file.changeType()));
    default:
        return {};
    }
}

QVariant ChangedFilesDataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 1 ? tr("Location") : tr("Name");
}

Qt::ItemFlags ChangedFilesDataSource::flags(const QModelIndex& index) const
{
    // The invalid index is the empty space around the rows; accepting drops there lets a file land
    // on an empty list.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    // Without this the tree view's expandAll() keeps a persistent index for every file, and each
    // inserted or removed row then walks them all.
    return item(index)->isDirectory() ? flags : flags | Qt::ItemNeverHasChildren;
}

QStringList ChangedFilesDataSource::mimeTypes() const
{
    return dragMimeTypes;
}

QMimeData* ChangedFilesDataSource::mimeData(const QModelIndexList& indexes) const
{
    std::vector<const FileListViewItem*> items;
    // A selected row may bring an index for each column; keeping the first column only counts each
    // file once.
    for (const QModelIndex& index : indexes)
        if (index.column() == 0)
            items.push_back(item(index));
    QMimeData* data = nullptr;
    // The receiver fills in a local pointer, so it must be connected directly; a queued call would
    // come too late. If nobody fills it in, it stays null and the view starts no drag.
    emit dragDataRequested(items, &data);
    return data;
}

Qt::DropActions ChangedFilesDataSource::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions ChangedFilesDataSource::supportedDragActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

bool ChangedFilesDataSource::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                             const QModelIndex& parent) const
{
    // Data in none of the listed formats is refused without asking the receiver.
    if (!data || std::none_of(dragMimeTypes.begin(), dragMimeTypes.end(),
                              [data](const QString& type) { return data->hasFormat(type); }))
        return false;
    // Starts out as a move, so the drop is allowed unless the receiver sets the action to ignore.
    Qt::DropAction action = Qt::MoveAction;
    emit dropCheckRequested(data, item(parent), row, &action);
    return action != Qt::IgnoreAction;
}

bool ChangedFilesDataSource::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                          const QModelIndex& parent)
{
    // Counts as not taken until the receiver says otherwise, again during the emit itself.
    bool taken = false;
    emit dropRequested(data, item(parent), row, &taken);
    return taken;
}

} // namespace krel
