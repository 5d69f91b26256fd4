/*
 * Ties the repository outline and its model to the repository list, the details pane and the host
 * that opens repositories and owns the job queue. User actions arrive from the view, the menu or a
 * key and end in reloadData, which rebuilds the tree, reopens the saved rows, starts a background
 * folder check and updates the details. A rebuild destroys tree items, so menu actions and
 * callbacks that run later hold copied paths, entries or persistent indexes instead of item
 * pointers. Flags mute the handlers for expansion and selection signals that the controller causes
 * itself.
 */
#include "RepositoryManager/RepositoryManagerSidebarController.h"

#include "Commands/Clone/ShowCloneSheetCommand.h"
#include "Git/Commands/Repository/Repository.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "Git/RepositoryList/RepositoryScan.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "RepositoryManager/MissingRepositoryAlert.h"
#include "RepositoryManager/RepositoryDetailsController.h"
#include "RepositoryManager/RepositoryManagerOutlineView.h"
#include "RepositoryManager/RepositoryManagerSidebarModel.h"
#include "RepositoryManager/RescanRepositoriesSheetController.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Confirmation.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"
#include "platform/Log.h"
#include "platform/Gui/RevealInFileManager.h"
#include "platform/UserDefaults.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace krel {

namespace {

using Item = RepositoryTreeItem;
using TreeItemKind = RepositoryTreeItem::Kind;

// False for an empty list, where std::all_of alone would say true: keyDown relies on this, or
// Delete with nothing selected would ask about removing zero folders.
bool allOfKind(const QList<Item*>& items, TreeItemKind kind)
{
    return !items.isEmpty() && std::all_of(items.begin(), items.end(), [kind](const Item* i) { return i->kind == kind; });
}

QStringList repositoryPaths(const QList<Item*>& items)
{
    QStringList paths;
    for (const Item* item : items)
        paths.append(item->entry.path);
    return paths;
}

QStringList folderPaths(const QList<Item*>& items)
{
    QStringList folders;
    for (const Item* item : items)
        folders.append(item->folderPath());
    return folders;
}

QString withoutTrailingSlash(QString path)
{
    // The size test keeps the root: "/src/app//" becomes "/src/app", while "/" stays "/".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

// The list and the host are held by reference and must outlive this widget. The view and the model
// are its children, so Qt deletes them with it.
RepositoryManagerSidebarController::RepositoryManagerSidebarController(RepositoryList& list,
                                                                     RepositoryManagerHost& host, QWidget* parent)
    : QWidget(parent), list_(list), host_(host), outlineView_(new RepositoryManagerOutlineView(this)),
      model_(new RepositoryManagerSidebarModel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(outlineView_);
    outlineView_->setFrameShape(QFrame::NoFrame);
    outlineView_->setHeaderHidden(true);
    // Must come before the connection to selectionModel() below, because setModel gives the view a
    // new selection model.
    outlineView_->setModel(model_);
    outlineView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rename starts from the platform's edit key or from beginRename, which leaves double-click
    // free for opening.
    outlineView_->setEditTriggers(QAbstractItemView::EditKeyPressed);
    outlineView_->setDragDropMode(QAbstractItemView::DropOnly);
    outlineView_->setAcceptDrops(true);
    outlineView_->setDropIndicatorShown(true);
    outlineView_->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(model_, &RepositoryManagerSidebarModel::renamed, this, &RepositoryManagerSidebarController::itemRenamed);
    // Runs the rebuild that reloadData put off while the editor was open. After a rename, the
    // reload queued by itemRenamed may have run first; it clears deferredReload_, and then nothing
    // is left to do here.
    connect(outlineView_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        // The view leaves its editing state only after this signal.
        QTimer::singleShot(0, this, [this] {
            if (deferredReload_)
                reloadData(*deferredReload_);
        });
    });
    // addRepositories saves but does not rebuild for the repositories it adds directly, so that is
    // done here. Folders that need a search trigger a further reload as their scans report back.
    connect(model_, &RepositoryManagerSidebarModel::dropped, this, [this](const QStringList& paths) {
        addRepositories(paths);
        reloadData(true);
    });
    connect(outlineView_, &InputEventHandlerTreeView::rowDoubleClicked, this, [this](const QModelIndex& index) {
        const Item* item = model_->item(index);
        if (item && item->kind == TreeItemKind::repository)
            openRepository(item->entry);
        else if (item)
            outlineView_->setExpanded(index, !outlineView_->isExpanded(index));
    });
    connect(outlineView_, &InputEventHandlerTreeView::keyPressed, this,
            [this](QKeyEvent* event, bool* taken) { *taken = keyDown(event->key()); });
    connect(outlineView_, &QWidget::customContextMenuRequested, this,
            &RepositoryManagerSidebarController::showContextMenu);
    // Bound to the selection model in place now: another setModel call would leave this connection
    // on the old one.
    connect(outlineView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RepositoryManagerSidebarController::selectionChanged);
    // These signals also come from expand() calls in code, which is why restoreExpandedItems
    // raises a flag that saveExpandedItems tests.
    connect(outlineView_, &QTreeView::expanded, this, &RepositoryManagerSidebarController::saveExpandedItems);
    connect(outlineView_, &QTreeView::collapsed, this, &RepositoryManagerSidebarController::saveExpandedItems);
}

// Meant to run once, since each call adds another dataUpdated connection. Details set before this
// call show the first recent repository at once, through selectionChanged.
void RepositoryManagerSidebarController::load()
{
    reloadData(false);
    if (!model_->recentSection()->children.empty())
        selectItem(model_->recentSection()->children.front().get());
    // Connected before the rescan starts, so that an update it causes is not missed. Such a reload
    // comes unasked and leaves nothing selected.
    connect(&list_, &RepositoryList::dataUpdated, this, [this] { reloadData(false); });
    startInitialRescan();
}

// Notes what is selected, rebuilds, then selects again by path or, failing that, by position. The
// order of the steps matters, because the model reset wipes both selection and expansion in the
// view.
void RepositoryManagerSidebarController::reloadData(bool restoreSelection)
{
    // A rebuild would take the row from under an open rename editor, and the typed name with it.
    if (outlineView_->isEditing()) {
        // Requests made during one edit are merged, and one that wants the selection back wins:
        // false followed by true, or true followed by false, both leave true.
        deferredReload_ = deferredReload_.value_or(false) || restoreSelection;
        return;
    }
    deferredReload_.reset();
    // The current row can be unselected, so it counts only when it is selected too. Folders give
    // no path and are restored by row number alone.
    std::optional<QString> selectedPath;
    if (const QModelIndex current = outlineView_->selectionModel()->currentIndex();
        current.isValid() && outlineView_->selectionModel()->isSelected(current)) {
        if (const Item* item = model_->item(current); item->kind == TreeItemKind::repository)
            selectedPath = item->entry.path;
    }
    // The first selected row, counted as the outline shows them.
    int lowestRow = -1;
    int visibleRow = 0;
    // indexBelow passes over the contents of collapsed items. With Recent open on two entries,
    // Recent is row 0, the entries are 1 and 2, Repositories is 3 and its first child 4. Without a
    // selection lowestRow stays -1.
    for (QModelIndex index = model_->index(0, 0); index.isValid(); index = outlineView_->indexBelow(index), ++visibleRow) {
        if (outlineView_->selectionModel()->isSelected(index)) {
            lowestRow = visibleRow;
            break;
        }
    }

    model_->rebuild(list_.recentRepositories(recentCount), list_.sourceDirs(), list_.repositories());
    // The stored ranges belong to the tree before the reset, so selectionChanged must not put them
    // back.
    acceptedSelection_ = {};
    // Comes before the selection is restored: selectRepository selects a row only if its parents
    // are open, and selectRow counts visible rows.
    restoreExpandedItems();
    refresh();
    // Only the Repositories section is searched, so a repository selected under Recent ends up
    // selected there instead. If it is gone, as after a removal, the row now at the old position
    // is taken: with row 5 removed, the new row 5.
    if (restoreSelection && !(selectedPath && selectRepository(*selectedPath, model_->repositoriesSection())))
        selectRow(std::max(lowestRow, 0), lowestRow >= 0);
    // The rebuild drops the selection without a word: the details follow what is selected now.
    showSelectionDetails();
}

// Collects the paths on the GUI thread, tests them in a job and brings the result back to the GUI
// thread. With no paths or no job queue it returns early, and pathsChecked is not emitted.
void RepositoryManagerSidebarController::refresh(Item* item)
{
    QList<Item*> rows;
    if (item) {
        rows = RepositoryManagerSidebarModel::repositoriesBelow(item);
    } else {
        rows = RepositoryManagerSidebarModel::repositoriesBelow(model_->recentSection()) +
               RepositoryManagerSidebarModel::repositoriesBelow(model_->repositoriesSection());
    }
    QStringList paths;
    for (const Item* row : rows)
        paths.append(row->entry.path);
    // A repository can be shown under both Recent and Repositories; its folder needs one check.
    paths.removeDuplicates();
    if (paths.isEmpty())
        return;
    const std::shared_ptr<JobQueue>& queue = host_.jobQueue();
    if (!queue)
        return;
    // The check walks the file system: never on the GUI thread, which a slow disk would freeze.
    QPointer<RepositoryManagerSidebarController> self(this);
    // The job gets its own copy of the paths and does not touch the tree or the widget, which
    // belong to the GUI thread.
    queue->schedule(std::make_shared<Job>(
        QStringLiteral("Validating repository path"), 0, [self, paths](const std::shared_ptr<JobMonitor>&) {
            QSet<QString> missing;
            for (const QString& path : paths) {
                if (git::repository::directoryKind(path) == GitDirectoryKind::none)
                    missing.insert(path);
            }
            // Posted to the application object, which outlives a closed sidebar. Whether the
            // sidebar still exists is tested on the GUI thread, where it cannot vanish between the
            // test and the use.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [self, paths, missing] {
                if (!self)
                    return;
                // Keeps the marks of shown rows that this check did not cover. If A and B were
                // marked and only B was checked and found, all goes from {A, B} to {A}, and A
                // stays marked. The rows are read afresh because the tree may have been rebuilt
                // meanwhile.
                QSet<QString> all;
                for (const Item* row : RepositoryManagerSidebarModel::repositoriesBelow(self->model_->recentSection()) +
                                           RepositoryManagerSidebarModel::repositoriesBelow(self->model_->repositoriesSection())) {
                    if (self->model_->isMissing(row->entry.path))
                        all.insert(row->entry.path);
                }
                for (const QString& path : paths)
                    all.remove(path);
                self->model_->setMissingPaths(all + missing);
                // The selected repository's folder may have gone or come back since the details
                // were last shown.
                self->showSelectionDetails();
                emit self->pathsChecked();
            }, Qt::QueuedConnection);
        }));
}

// Searches depth first and stops at the first match. True means found, not selected: a hidden
// match also returns true, which keeps reloadData from selecting some other row by position.
bool RepositoryManagerSidebarController::selectRepository(const QString& path, Item* in)
{
    for (const auto& child : in->children) {
        if (child->kind == TreeItemKind::repository && child->entry.path == path) {
            // Inside a collapsed item it has no row: nothing is selected, and the search ends.
            bool shown = true;
            // Every ancestor has to be open, since an open folder inside a closed one is still out
            // of sight.
            for (QModelIndex up = model_->indexOf(child.get()).parent(); up.isValid(); up = up.parent())
                shown = shown && outlineView_->isExpanded(up);
            if (shown)
                selectItem(child.get());
            else
                outlineView_->selectionModel()->clearSelection();
            return true;
        }
        if (child->isDirectory() && selectRepository(path, child.get()))
            return true;
    }
    return false;
}

void RepositoryManagerSidebarController::selectItem(const Item* item)
{
    const QModelIndex index = model_->indexOf(item);
    // Moves the current index as well as the selection, because reloadData reads the current index
    // to remember the path.
    outlineView_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void RepositoryManagerSidebarController::selectRow(int row, bool hadSelection)
{
    if (!hadSelection || model_->repositoriesSection()->children.empty())
        return;
    // The row at that place, or the last row when there are fewer now.
    QModelIndex index = model_->index(0, 0);
    // If row is 7 and five rows are left, the walk stops at row 4.
    for (int i = 0; i < row; ++i) {
        const QModelIndex below = outlineView_->indexBelow(index);
        if (!below.isValid())
            break;
        index = below;
    }
    // Section rows are not selectable. If one has moved into the old position, nothing is
    // selected.
    if (index.isValid() && (index.flags() & Qt::ItemIsSelectable))
        outlineView_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void RepositoryManagerSidebarController::selectionChanged(const QItemSelection&, const QItemSelection&)
{
    // The select() call below emits selectionChanged again before it returns; without this test
    // the handler would run inside itself.
    if (revertingSelection_)
        return;
    QList<Item*> items;
    for (const QModelIndex& index : outlineView_->selectionModel()->selectedRows())
        items.append(model_->item(index));
    // Several rows only of repositories and folders: a source folder is selected alone.
    const bool refused = items.size() > 1 && std::any_of(items.begin(), items.end(), [](const Item* i) {
                             return i->kind != TreeItemKind::repository && i->kind != TreeItemKind::folder;
                         });
    // With a folder selected, adding a source folder makes two rows of which one is refused, and
    // the folder alone is selected again. The details need no update, as they still match the
    // accepted selection.
    if (refused) {
        revertingSelection_ = true;
        outlineView_->selectionModel()->select(acceptedSelection_, QItemSelectionModel::ClearAndSelect);
        revertingSelection_ = false;
        return;
    }
    acceptedSelection_ = outlineView_->selectionModel()->selection();
    showSelectionDetails();
}

// Only remembers the pane and does not fill it; the next selection change, reload or folder check
// does. A removal requested there is carried out without a further question from this class.
void RepositoryManagerSidebarController::setDetails(RepositoryDetailsController* details)
{
    details_ = details;
    // A repository that is gone leaves the list (and so stays out of later scans).
    connect(details, &RepositoryDetailsController::removeRequested, this,
            [this](const QString& path) { removeRepositoriesConfirmed({path}); });
}

void RepositoryManagerSidebarController::showSelectionDetails()
{
    if (!details_)
        return;
    const QModelIndexList selected = outlineView_->selectionModel()->selectedRows();
    // With several rows selected, the first index Qt returns decides what is shown.
    const Item* item = selected.isEmpty() ? nullptr : model_->item(selected.first());
    if (item && item->kind == TreeItemKind::repository)
        details_->show(item->entry);
    else
        details_->showEmpty();
}

// Writes the whole set of open rows each time, as titles nested like the tree.
void RepositoryManagerSidebarController::saveExpandedItems()
{
    // Each expand() during a restore would otherwise overwrite the saved state with a
    // half-restored one.
    if (restoringExpansion_)
        return;
    std::function<QList<ExpandedOutlineViewItem>(const Item*)> expandedBelow = [&](const Item* parent) {
        QList<ExpandedOutlineViewItem> nodes;
        for (const auto& child : parent->children) {
            // A closed item is not descended into, so open folders inside it are forgotten once it
            // is closed.
            if (child->isDirectory() && outlineView_->isExpanded(model_->indexOf(child.get())))
                nodes.append({child->title, expandedBelow(child.get())});
        }
        return nodes;
    };
    QList<ExpandedOutlineViewItem> nodes;
    for (const Item* section : {model_->recentSection(), model_->repositoriesSection()}) {
        if (outlineView_->isExpanded(model_->indexOf(section)))
            nodes.append({section->title, expandedBelow(section)});
    }
    UserDefaults::standard().setExpandedRepositoryManagerItems(nodes);
}

void RepositoryManagerSidebarController::restoreExpandedItems()
{
    restoringExpansion_ = true;
    const auto saved = UserDefaults::standard().expandedRepositoryManagerItems();
    // No saved value differs from an empty one: without a value both sections are opened, while an
    // empty list means that everything was closed and stays so.
    if (!saved) {
        outlineView_->expand(model_->indexOf(model_->recentSection()));
        outlineView_->expand(model_->indexOf(model_->repositoriesSection()));
    } else {
        std::function<void(const QList<ExpandedOutlineViewItem>&, const std::vector<std::unique_ptr<Item>>&)> apply =
            [&](const QList<ExpandedOutlineViewItem>& nodes, const std::vector<std::unique_ptr<Item>>& level) {
                for (const ExpandedOutlineViewItem& node : nodes) {
                    // Matched by title because the items are new after each rebuild. A title no
                    // longer present is skipped along with everything saved below it, and of two
                    // equal titles on one level the first is opened.
                    const auto match = std::find_if(level.begin(), level.end(),
                                                    [&](const auto& item) { return item->title == node.title; });
                    if (match == level.end())
                        continue;
                    outlineView_->expand(model_->indexOf(match->get()));
                    if ((*match)->isDirectory())
                        apply(node.children, (*match)->children);
                }
            };
        // The parent of a section is the hidden root, so the top saved level is matched against
        // the two sections.
        apply(*saved, model_->recentSection()->parent->children);
    }
    restoringExpansion_ = false;
}

// An invalid index, from a key press or a click on empty space, yields the selection. The returned
// pointers hold only until the next rebuild, so use them at once.
QList<Item*> RepositoryManagerSidebarController::selectedOrClickedItems(const QModelIndex& clicked) const
{
    QItemSelectionModel* selection = outlineView_->selectionModel();
    if (clicked.isValid() && !selection->isSelected(clicked))
        return {model_->item(clicked)};
    QList<Item*> items;
    for (const QModelIndex& index : selection->selectedRows())
        items.append(model_->item(index));
    return items;
}

void RepositoryManagerSidebarController::openRepository(const RepositoryEntry& entry)
{
    QPointer<RepositoryManagerSidebarController> self(this);
    // Copied because entry may sit inside a tree item that a rebuild destroys before the host
    // answers.
    const QString path = entry.path;
    host_.openRepository(path, [self, path](const std::optional<ResultError>& error) {
        if (!error || !self)
            return;
        logError(error->description());
        // Only a folder that is gone is offered for removal; anything else is explained.
        const bool offered = offerRemovalOfMissingRepository(self->host_.sheetParent(), path, *error, [self, path] {
            if (self)
                self->removeRepositoriesConfirmed({path});
        });
        // The reload checks the folders again, so the row's icon can catch up with the disk. When
        // removal is offered, the outline changes only if the user agrees.
        if (!offered) {
            self->host_.showErrorSheet(*error);
            self->reloadData(true);
        }
    });
}

// The common end of each removal of repositories, whether it started from the menu, a key, the
// details pane or the alert for a missing folder. It asks nothing itself.
void RepositoryManagerSidebarController::removeRepositoriesConfirmed(const QStringList& paths)
{
    list_.removeRepositories(paths);
    list_.save();
    reloadData(true);
}

// Sorts the paths into those added now and those searched in a scan. Given a repository /src/app
// and a plain folder /src/libs, app is collected and libs is scanned.
void RepositoryManagerSidebarController::addRepositories(const QStringList& paths)
{
    QStringList collected;
    for (const QString& given : paths) {
        // QFileInfo::fileName(), which the removal question uses for the name, is empty for a path
        // that ends in a slash.
        const QString path = withoutTrailingSlash(given);
        const GitDirectoryKind kind = git::repository::directoryKind(path);
        if (kind == GitDirectoryKind::repository || kind == GitDirectoryKind::worktree) {
            collected.append(path);
            continue;
        }
        // Reached for every other kind, also for a path that holds nothing. Each folder reports on
        // its own, so two empty folders lead to two alerts.
        RepositoryScan::scanFolder(list_, path, this, [this, path](int found) {
            reloadData(true);
            if (found == 0)
                tellNothingFound(path);
        });
    }
    // Does not wait for the scans started above.
    list_.addRepositories(collected, false);
    list_.save();
}

QMessageBox* RepositoryManagerSidebarController::tellNothingFound(const QString& folder)
{
    auto* alert = new QMessageBox(QMessageBox::Information, tr("No Repositories Found"),
                                  tr("No Git repository was found in '%1'.").arg(folder), QMessageBox::Ok,
                                  host_.sheetParent());
    alert->setObjectName(QStringLiteral("nothingFoundAlert"));
    // open() returns at once and the alert deletes itself when closed, so the returned pointer
    // must not be kept beyond that.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
    return alert;
}

// Expects at least one path. For /src/app alone the question names "app" and the line below it
// gives the full path; for three paths both texts stay general and the question gives the count.
QMessageBox* RepositoryManagerSidebarController::confirmRemoveRepositories(const QStringList& paths)
{
    const qsizetype n = paths.size();
    const QString count = QString::number(n);
    QPointer<RepositoryManagerSidebarController> self(this);
    return Confirmation::ask(
        host_.sheetParent(), QStringLiteral("removeRepositoriesAlert"),
        n == 1 ? Confirmation::removalQuestion("repository", QFileInfo(paths[0]).fileName(), " from Krel")
               : tr("Do you want to remove ") + count + tr(" repositories from Krel?"),
        n == 1 ? tr("The repository will remain on disk: ") + paths[0] : tr("The repositories will remain on disk"),
        n == 1 ? tr("Remove repository") : tr("Remove ") + count + tr(" repositories"), [self, paths] {
            if (self)
                self->removeRepositoriesConfirmed(paths);
        });
}

// cleanPath drops the closing slash for display, so "/src/old/" is shown as "/src/old", while the
// list receives the folder with its slash.
QMessageBox* RepositoryManagerSidebarController::confirmRemoveFolders(const QStringList& folders)
{
    const qsizetype n = folders.size();
    const QString count = QString::number(n);
    QPointer<RepositoryManagerSidebarController> self(this);
    return Confirmation::ask(
        host_.sheetParent(), QStringLiteral("removeFoldersAlert"),
        n == 1 ? Confirmation::removalQuestion("folder", QDir::cleanPath(folders[0])) : tr("Do you want to remove ") + count + tr(" folders?"),
        tr("Included repositories will be removed from Krel."),
        n == 1 ? tr("Remove folder") : tr("Remove ") + count + tr(" folders"), [self, folders] {
            if (!self)
                return;
            // Each folder is ignored in the source folder it was shown under, not in the others.
            self->list_.ignoreFolders(folders);
            self->list_.save();
            self->reloadData(true);
        });
}

// A model reset makes persistent indexes invalid, which is how a menu that stayed open across a
// rebuild is noticed.
void RepositoryManagerSidebarController::beginRename(const QPersistentModelIndex& row)
{
    // A rebuild since the menu opened leaves no row to rename.
    if (!row.isValid())
        return;
    outlineView_->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    outlineView_->edit(row);
}

// Saves the new name in the list; the tree still has the old title until the delayed rebuild. The
// item is used only during this call, as that rebuild may destroy it.
void RepositoryManagerSidebarController::itemRenamed(Item* item, const QString& name)
{
    if (item->kind == TreeItemKind::repository)
        list_.setAlias(name, item->entry.path);
    list_.save();
    // Not while the editor is still handing over its text.
    QTimer::singleShot(0, this, [this] { reloadData(true); });
}

QFileDialog* RepositoryManagerSidebarController::showAddRepositoryPanel()
{
    // Starts in the first source folder, or in the home folder when there is none.
    const QString start = list_.sourceDirs().isEmpty() ? QDir::homePath() : list_.sourceDirs().first();
    auto* panel = new QFileDialog(host_.sheetParent(), tr("Add Repository"), start);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->setFileMode(QFileDialog::Directory);
    // Qt's own dialog, whose folder lists can take several folders at once.
    panel->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // Has to follow setFileMode, which sets the selection mode of the dialog's views itself.
    for (auto* view : panel->findChildren<QAbstractItemView*>()) {
        if (qobject_cast<QListView*>(view) || qobject_cast<QTreeView*>(view))
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    QPointer<RepositoryManagerSidebarController> self(this);
    connect(panel, &QFileDialog::filesSelected, this, [self](const QStringList& paths) {
        if (!self)
            return;
        self->addRepositories(paths);
        self->reloadData(true);
    });
    panel->open();
    return panel;
}

void RepositoryManagerSidebarController::showRescanSheet()
{
    auto* sheet = new RescanRepositoriesSheetController(list_);
    // The list is the context object, not this widget, so the update is still posted if the
    // sidebar has gone before the sheet ends.
    connect(sheet, &KrelSheetController::sheetEnded, &list_, [list = &list_] { list->postDataUpdated(); });
    sheet->showSheet(host_.sheetParent());
}

void RepositoryManagerSidebarController::startInitialRescan()
{
    const QStringList folders = list_.sourceDirs();
    // One home folder among the source folders is enough to skip the whole scan, including the
    // other folders.
    if (folders.isEmpty() || std::any_of(folders.begin(), folders.end(), RepositoryScan::isHomeFolder))
        return;
    RepositoryScan::rescan(list_, false, this, [list = &list_] { list->postDataUpdated(); });
}

// Returns true when the key was used; the connection in the constructor hands that back to the
// view.
bool RepositoryManagerSidebarController::keyDown(int key)
{
    // Keys typed into a rename editor reach the list too; Return there only ends the rename.
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != outlineView_ && outlineView_->isAncestorOf(focus))
        return false;
    const QList<Item*> items = selectedOrClickedItems();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // With several rows selected, or a folder, Return is left to the view.
        if (items.size() == 1 && items.first()->kind == TreeItemKind::repository) {
            openRepository(items.first()->entry);
            return true;
        }
        return false;
    }
    if (key != Qt::Key_Delete && key != Qt::Key_Backspace)
        return false;
    // Unlike the menu, the key does not ask that the items share a folder.
    if (allOfKind(items, TreeItemKind::folder)) {
        confirmRemoveFolders(folderPaths(items));
        return true;
    }
    // A mix of folders and repositories can be selected but passes neither test, so the key does
    // nothing for it here.
    if (allOfKind(items, TreeItemKind::repository)) {
        confirmRemoveRepositories(repositoryPaths(items));
        return true;
    }
    return false;
}

void RepositoryManagerSidebarController::showContextMenu(const QPoint& position)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    fillMenu(menu, selectedOrClickedItems(outlineView_->indexAt(position)));
    if (menu->isEmpty()) {
        // Deleted by hand, because a menu that was never shown is not closed and WA_DeleteOnClose
        // would not act. This happens for the Recent section.
        delete menu;
        return;
    }
    // The view reports the position in viewport coordinates, so it is the viewport that must map
    // it.
    menu->popup(outlineView_->viewport()->mapToGlobal(position));
}

// The items are read only while the menu is filled. Each action captures copies, since a folder
// scan or another update can rebuild the tree while the menu is open.
void RepositoryManagerSidebarController::fillMenu(QMenu* menu, const QList<Item*>& items)
{
    menu->clear();
    QPointer<RepositoryManagerSidebarController> self(this);
    auto add = [&](const QString& title, std::function<void(RepositoryManagerSidebarController&)> action,
                   const QKeySequence& key = {}) {
        // Wraps each action in a check that the sidebar still exists, so the actions themselves
        // can use it freely.
        menu->addAction(makeMenuItem(title, true, key, [self, action] {
            if (self)
                action(*self);
        }, menu));
    };
    auto addRescan = [&] { add(tr("Rescan Repositories…"), [](auto& c) { c.showRescanSheet(); }); };
    const QKeySequence removeKey(Qt::Key_Backspace);

    if (items.isEmpty()) {
        addRescan();
        return;
    }
    if (items.size() == 1) {
        Item* item = items.first();
        switch (item->kind) {
        case TreeItemKind::repository: {
            const RepositoryEntry entry = item->entry;
            add(tr("Open"), [entry](auto& c) { c.openRepository(entry); });
            add(tr("Show in File Manager"), [entry](auto&) { revealInFileManager({entry.path}); });
            menu->addSeparator();
            // An entry would not do here, because editing needs the row itself; beginRename checks
            // that it has survived.
            const QPersistentModelIndex row(model_->indexOf(item));
            add(tr("Rename"), [row](auto& c) { c.beginRename(row); });
            add(tr("Remove…"), [entry](auto& c) { c.confirmRemoveRepositories({entry.path}); }, removeKey);
            menu->addSeparator();
            addRescan();
            break;
        }
        case TreeItemKind::sourceFolder: {
            const QString folder = item->sourceDir;
            add(tr("Show in File Manager"), [folder](auto&) { revealInFileManager({folder}); });
            break;
        }
        case TreeItemKind::folder: {
            const QString folder = item->folderPath();
            add(tr("Remove…"), [folder](auto& c) { c.confirmRemoveFolders({folder}); }, removeKey);
            menu->addSeparator();
            addRescan();
            break;
        }
        case TreeItemKind::section:
            if (item != model_->repositoriesSection())
                break;
            add(tr("Add Repository…"), [](auto& c) { c.showAddRepositoryPanel(); });
            add(tr("Clone…"), [](auto& c) {
                // Shown on the tab, whose job queue runs the clone.
                if (auto* tab = dynamic_cast<QWidget*>(SheetHost::of(&c)))
                    ShowCloneSheetCommand::execute(tab);
            });
            menu->addSeparator();
            addRescan();
            break;
        }
        return;
    }
    const QStringList sourceDirs = list_.sourceDirs();
    // Compares each row with the first. Repositories from different folders get no Remove item,
    // though the Delete key accepts them.
    const auto sameFolder = [&](const Item* i) {
        return RepositoryList::relativeFolder(i->entry.path, sourceDirs) ==
               RepositoryList::relativeFolder(items.first()->entry.path, sourceDirs);
    };
    if (allOfKind(items, TreeItemKind::repository) && std::all_of(items.begin(), items.end(), sameFolder)) {
        add(tr("Remove…"), [paths = repositoryPaths(items)](auto& c) { c.confirmRemoveRepositories(paths); }, removeKey);
    } else if (allOfKind(items, TreeItemKind::folder) && std::all_of(items.begin(), items.end(), [&](const Item* i) {
                   return i->parentPath == items.first()->parentPath;
               })) {
        add(tr("Remove…"), [folders = folderPaths(items)](auto& c) { c.confirmRemoveFolders(folders); }, removeKey);
    }
    // If no Remove item was added this separator comes first, and QMenu by default hides a leading
    // separator.
    menu->addSeparator();
    addRescan();
}

} // namespace krel
