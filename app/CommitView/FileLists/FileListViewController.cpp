/*
 * Connects one outline view to its data source and decides which rows are selected as the list
 * changes. A change of layout or filter follows one pattern: remember the selected files, rebuild
 * the rows, then reload the selection from those files. When none of them is still visible, reload
 * looks for a conflict first and then for the file nearest to the old place. The searches for a
 * row to select see only rows whose folders are expanded, since selecting a hidden row would leave
 * the user without a visible selection.
 */
#include "CommitView/FileLists/FileListViewController.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <functional>

namespace krel {

FileListViewController::FileListViewController(QWidget* parentWidget)
    : QObject(parentWidget)
    , outlineView_(new ChangedFileOutlineView(parentWidget))
{
    dataSource_.setOutlineView(outlineView_);
    outlineView_->setModel(&dataSource_);
    connect(outlineView_, &InputEventHandlerTreeView::rowDoubleClicked, this, &FileListViewController::doubleClicked);
    connect(outlineView_, &InputEventHandlerTreeView::keyPressed, this,
            [this](QKeyEvent* event, bool* taken) { *taken = handleKey(event); });
    // The view gets a new selection model in setModel, so this connection has to come after it.
    connect(outlineView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FileListViewController::selectionChanged);
    // The header also reports widths set by restoreColumnWidths; the flag keeps those from being
    // saved again and announced as the user's resize.
    connect(outlineView_->header(), &QHeaderView::sectionResized, this, [this] {
        if (applyingWidths_ || layoutMode() != ChangedFileOutlineView::LayoutMode::combinedList)
            return;
        outlineView_->saveColumnWidths();
        emit columnResized();
    });
}

bool FileListViewController::handleKey(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Alt is let through and passed on as the signal's argument, while Ctrl+Shift+C is left to
    // others.
    if (event->key() == Qt::Key_C && (modifiers & Qt::ControlModifier) && !(modifiers & Qt::ShiftModifier)) {
        emit copyRequested(modifiers & Qt::AltModifier);
        return true;
    }
    return false;
}

void FileListViewController::setLayoutMode(ChangedFileOutlineView::LayoutMode mode)
{
    // The mode is switched before the rows are rebuilt and reloaded, because nearestItem chooses
    // its search by the current mode.
    outlineView_->setLayoutMode(mode);
    outlineView_->updateLayout();
    const std::vector<ChangedFile> selected = FileListViewItem::changedFiles(selectedItems());
    dataSource_.update(dataSource_.changedFiles(), filterString_, false);
    restoreColumnWidths();
    reload(selected);
}

void FileListViewController::setFilterString(const QString& filter)
{
    filterString_ = filter;
    // Taken while the old items still exist; the update may remove the rows that are now selected.
    const std::vector<ChangedFile> selected = FileListViewItem::changedFiles(selectedItems());
    dataSource_.update(dataSource_.changedFiles(), filterString_, true);
    reload(selected);
}

std::vector<const FileListViewItem*> FileListViewController::selectedItems() const
{
    QModelIndexList rows = outlineView_->selectionModel()->selectedRows();
    // Sorted by position on screen, because the model's row numbers count within each parent and
    // cannot order rows of different folders.
    std::sort(rows.begin(), rows.end(), [this](const QModelIndex& a, const QModelIndex& b) {
        return outlineView_->visualRect(a).top() < outlineView_->visualRect(b).top();
    });
    std::vector<const FileListViewItem*> items;
    for (const QModelIndex& index : rows)
        items.push_back(dataSource_.item(index));
    return items;
}

std::vector<const FileListViewItem*> FileListViewController::clickedItems(const QModelIndex& clicked) const
{
    if (!clicked.isValid() || outlineView_->selectionModel()->isRowSelected(clicked.row(), clicked.parent()))
        return selectedItems();
    return {dataSource_.item(clicked)};
}

bool FileListViewController::isRowVisible(const FileListViewItem* item) const
{
    // Stops before the root, which has no row of its own. A top-level item therefore counts as
    // visible at once, and a null item never does.
    for (const FileListViewItem* folder = item ? item->parent() : nullptr; folder && folder->parent();
         folder = folder->parent())
        if (!outlineView_->isExpanded(dataSource_.indexOf(folder)))
            return false;
    return item != nullptr;
}

void FileListViewController::selectRow(const QModelIndex& index, bool scroll)
{
    outlineView_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
    if (scroll)
        outlineView_->scrollTo(index);
}

void FileListViewController::reload(const std::vector<ChangedFile>& restoringSelection)
{
    const FileListViewItem& root = dataSource_.root();
    if (root.childCount() == 0)
        return;
    // Files are matched by path alone, so one whose change type has changed stays selected.
    QSet<QString> paths;
    for (const ChangedFile& file : restoringSelection)
        paths.insert(file.path());
    QItemSelection selection;
    QModelIndex first;
    std::function<void(const FileListViewItem&)> collect = [&](const FileListViewItem& folder) {
        for (const auto& child : folder.children()) {
            if (child->isDirectory()) {
                collect(*child);
            } else if (paths.contains(child->path()) && isRowVisible(child.get())) {
                const QModelIndex index = dataSource_.indexOf(child.get());
                selection.select(index, index);
                if (!first.isValid())
                    first = index;
            }
        }
    };
    if (!paths.isEmpty())
        collect(root);
    if (!selection.isEmpty()) {
        // The current row is set without touching the selection, then all rows are selected in one
        // step, so listeners get one change instead of one per row. stepToFile later starts from
        // this current row.
        outlineView_->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        outlineView_->selectionModel()->select(selection,
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return;
    }
    // Nothing was selected before, so nothing is picked now.
    if (restoringSelection.empty())
        return;
    // selectedItems delivers row order, so the last file is the lowest one selected and its place
    // is where the search begins.
    const QString path = restoringSelection.back().path();
    const FileListViewItem* nearest = nearestItem(root, path.split(QLatin1Char('/')), 0, path);
    const QModelIndex conflict = nextConflictRow(nearest && isRowVisible(nearest) ? dataSource_.indexOf(nearest)
                                                                                   : dataSource_.index(0, 0));
    if (conflict.isValid())
        return selectRow(conflict, true);
    // Without a conflict, the first file at or below the nearest row wins, and only if there is
    // none, the first one above.
    if (nearest && isRowVisible(nearest)) {
        const QModelIndex start = dataSource_.indexOf(nearest);
        for (QModelIndex row = start; row.isValid(); row = outlineView_->indexBelow(row))
            if (!dataSource_.item(row)->isDirectory())
                return selectRow(row, true);
        for (QModelIndex row = start; row.isValid(); row = outlineView_->indexAbove(row))
            if (!dataSource_.item(row)->isDirectory())
                return selectRow(row, true);
    }
    selectLastItem();
}

// Finds the item that now stands where `path` was, or null if nothing follows it on this level.
// Flat layouts compare whole paths: with b.txt gone from a.txt, b.txt, c.txt the result is c.txt.
// The tree is descended one component per level and relies on folders coming before files, each in
// code point order.
const FileListViewItem* FileListViewController::nearestItem(const FileListViewItem& level,
                                                            const QStringList& components, int from,
                                                            const QString& path) const
{
    if (layoutMode() != ChangedFileOutlineView::LayoutMode::tree) {
        for (const auto& child : level.children())
            if (!child->isDirectory() && compareCodePoints(child->path(), path) > 0)
                return child.get();
        return nullptr;
    }
    if (from >= components.size())
        return level.childCount() ? level.child(0) : nullptr;
    const QString& component = components[from];
    const bool last = from + 1 == components.size();
    for (int i = 0; i < level.childCount(); ++i) {
        const FileListViewItem* child = level.child(i);
        if (last) {
            if (!child->isDirectory() && compareCodePoints(child->title(), component) >= 0)
                return child;
            continue;
        }
        // The first file means that all folders of this level have been passed, so the wanted
        // folder is gone.
        if (!child->isDirectory())
            return child;
        const int order = compareCodePoints(child->title(), component);
        // For src/b/x.cpp the search enters src, then b. If no file in b sorts at or after x.cpp,
        // the item following b is taken.
        if (order == 0) {
            if (const FileListViewItem* inside = nearestItem(*child, components, from + 1, path))
                return inside;
            return i + 1 < level.childCount() ? level.child(i + 1) : nullptr;
        }
        if (order > 0)
            return child;
    }
    return nullptr;
}

void FileListViewController::selectLastItem()
{
    const FileListViewItem* item = &dataSource_.root();
    // Follows the last child downwards; if that ends inside a collapsed folder or the list is
    // empty, the selection stays as it is.
    while (item->isDirectory() && item->childCount() > 0)
        item = item->child(item->childCount() - 1);
    if (item != &dataSource_.root() && isRowVisible(item))
        selectRow(dataSource_.indexOf(item), true);
}

void FileListViewController::selectFirstFile()
{
    const QModelIndex top = dataSource_.index(0, 0);
    if (const QModelIndex conflict = nextConflictRow(top); conflict.isValid()) {
        selectRow(conflict, true);
    } else {
        for (QModelIndex row = top; row.isValid(); row = outlineView_->indexBelow(row))
            if (!dataSource_.item(row)->isDirectory()) {
                selectRow(row, true);
                break;
            }
    }
    // Emitted even if the selection did not change, for example with an empty list, so owners can
    // refresh in every case.
    emit selectionChanged();
}

// While git waits for conflicts to be resolved, the file to look at next is the next conflict,
// not whatever sorts beside the one just resolved.
QModelIndex FileListViewController::nextConflictRow(const QModelIndex& start) const
{
    const auto isConflict = [this](const QModelIndex& row) {
        const FileListViewItem* item = dataSource_.item(row);
        return !item->isDirectory() && item->changedFile().changeType() == ChangedFile::ChangeType::unmerged;
    };
    for (QModelIndex row = start; row.isValid(); row = outlineView_->indexBelow(row))
        if (isConflict(row))
            return row;
    // Wraps around to the top: with start at row 3 and the only conflict at row 1, the first loop
    // runs to the end and this one finds row 1.
    for (QModelIndex row = dataSource_.index(0, 0); row.isValid() && row != start; row = outlineView_->indexBelow(row))
        if (isConflict(row))
            return row;
    return {};
}

void FileListViewController::selectNextFile()
{
    stepToFile(true);
}

void FileListViewController::selectPreviousFile()
{
    stepToFile(false);
}

void FileListViewController::stepToFile(bool down)
{
    // At most ten rows, so a long run of folders does not walk the whole outline.
    const QModelIndex current = outlineView_->selectionModel()->selectedRows().isEmpty()
        ? QModelIndex()
        : outlineView_->currentIndex();
    // The current index can remain after the selection is cleared, so without selected rows there
    // is no step.
    if (!current.isValid())
        return;
    const auto step = [this, down](const QModelIndex& row) {
        return down ? outlineView_->indexBelow(row) : outlineView_->indexAbove(row);
    };
    QModelIndex row = step(current);
    // If the ten rows hold only folders, the selection does not move.
    for (int count = 0; count < 10 && row.isValid(); ++count, row = step(row))
        if (!dataSource_.item(row)->isDirectory())
            return selectRow(row, false);
}

void FileListViewController::select(const QString& filePath)
{
    std::function<const FileListViewItem*(const FileListViewItem&)> find =
        [&](const FileListViewItem& folder) -> const FileListViewItem* {
        for (const auto& child : folder.children()) {
            if (!child->isDirectory() && child->path() == filePath)
                return child.get();
            if (child->isDirectory())
                if (const FileListViewItem* inside = find(*child))
                    return inside;
        }
        return nullptr;
    };
    // An unknown path, or a file inside a collapsed folder, leaves the selection unchanged.
    const FileListViewItem* item = find(dataSource_.root());
    if (item && isRowVisible(item))
        selectRow(dataSource_.indexOf(item), true);
}

void FileListViewController::restoreColumnWidths()
{
    applyingWidths_ = true;
    outlineView_->restoreColumnWidths();
    applyingWidths_ = false;
}

} // namespace krel
