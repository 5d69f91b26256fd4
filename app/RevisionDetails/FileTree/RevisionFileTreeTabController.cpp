/*
 * Shows a revision's tree beside the content of the selected file. show() loads the root level and
 * remembers a path to select again. continueSelection() then walks that path one name at a time,
 * pausing whenever a folder has to be read, and finishSelection() opens and selects what was
 * found. Selecting a row leads to selectionChanged(), which loads the content. pendingSelection_
 * carries the path across these asynchronous steps, and generation_ tells folder reads begun
 * before the latest show() from current ones.
 */
#include "RevisionDetails/FileTree/RevisionFileTreeTabController.h"

#include "RevisionDetails/FileTree/RevisionFileTreeMenu.h"
#include "Commands/CommandSupport.h"
#include "Commands/Files/OpenFileInEditor.h"
#include "Diff/Content/FileContentView.h"
#include "Diff/Content/TextContentView.h"
#include "Diff/Text/Code/CodeTextView.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/DragAndDrop/DraggedFileCopies.h"
#include "Widgets/Views/InputEventHandlerTreeView.h"
#include "Git/Commands/Blob/Blob.h"
#include "Git/Commands/Revision/Files/FileTree.h"
#include "Git/Commands/Revision/Files/LoadFileContent.h"
#include "Git/Content/TextContent.h"
#include "Runs/Environment/PrivateTempDir.h"
#include "Widgets/DragAndDrop/DraggedFileCopies.h"
#include "Widgets/Views/InputEventHandlerTreeView.h"
#include "platform/Log.h"

#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>

namespace krel {

namespace {

using Listing = GitResult<std::vector<FileTreeItem>>;

// The values are scroll bar units, not necessarily pixels, so a position is meaningful only when
// given back to the same kind of view.
QPoint scrollPosition(const QAbstractScrollArea* area)
{
    return {area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()};
}

// QScrollBar clamps each value to its range, so a position saved from a longer tree or file ends
// at the bottom of a shorter one.
void setScrollPosition(QAbstractScrollArea* area, const QPoint& position)
{
    area->horizontalScrollBar()->setValue(position.x());
    area->verticalScrollBar()->setValue(position.y());
}

// A failed listing shows an empty level; only the log tells.
std::vector<FileTreeItem> entriesOf(const Listing& listing)
{
    if (listing.ok())
        return listing.value();
    // A canceled read also yields an empty level, but it is no failure and stays out of the log.
    if (listing.error().kind != ResultError::Kind::canceled)
        logError(QStringLiteral("loadTreeItems(sha:parentFolder:): ") + listing.error().description());
    return {};
}

} // namespace

RevisionFileTreeTabController::RevisionFileTreeTabController(RepositoryController* repositoryController,
                                                             QWidget* parent)
    : QWidget(parent)
    , repositoryController_(repositoryController)
    , rootLoad_(this)
    , contentLoad_(this)
    , outlineView_(new InputEventHandlerTreeView(this))
    , model_(new RevisionFileTreeModel(this))
    , fileContentView_(new FileContentView(this))
{
    // The model has to be set before selectionModel() is connected below, because setModel() gives
    // the view a new selection model.
    outlineView_->setModel(model_);
    outlineView_->setAccessibleName(tr("File Tree"));
    outlineView_->setHeaderHidden(true);
    outlineView_->setUniformRowHeights(true);
    outlineView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    outlineView_->setDragEnabled(true);
    outlineView_->setDragDropMode(QAbstractItemView::DragOnly);
    outlineView_->setDefaultDropAction(Qt::CopyAction);
    outlineView_->setContextMenuPolicy(Qt::CustomContextMenu);
    fileContentView_->setRepositoryController(repositoryController);

    connect(model_, &RevisionFileTreeModel::fetchRequested, this, &RevisionFileTreeTabController::fetch);
    // The answer travels back through the `data` pointer, which works only while the signal is
    // delivered directly, on the same thread: the model needs `*data` filled when its emit
    // returns. The same goes for `taken` in the key handler.
    connect(model_, &RevisionFileTreeModel::dragDataRequested, this,
            [this](const std::vector<const RevisionFileTreeItem*>& items, QMimeData** data) { *data = writeItems(items); });
    connect(outlineView_, &InputEventHandlerTreeView::keyPressed, this,
            [this](QKeyEvent* event, bool* taken) { *taken = keyDown(event); });
    connect(outlineView_, &InputEventHandlerTreeView::rowDoubleClicked, this, &RevisionFileTreeTabController::doubleClicked);
    connect(outlineView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RevisionFileTreeTabController::selectionChanged);
    connect(outlineView_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        // popup() returns at once, so the menu lives on the heap and deletes itself when it
        // closes. An empty menu is never opened and so never closes, which is why it is deleted by
        // hand.
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        fillMenu(menu, outlineView_->indexAt(position));
        if (menu->isEmpty()) {
            delete menu;
            return;
        }
        menu->popup(outlineView_->viewport()->mapToGlobal(position));
    });

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(outlineView_);
    split->addWidget(fileContentView_);
    // Only the content pane has a stretch factor, so extra width goes to it and the tree keeps
    // about its 260 pixels.
    split->setStretchFactor(1, 1);
    split->setSizes({260, 600});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
}

// With several rows selected, the first one reported stands for the selection, both for the
// content pane and for copying a path.
RevisionFileTreeItem* RevisionFileTreeTabController::selectedItem() const
{
    const QModelIndexList rows = outlineView_->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : model_->item(rows.first());
}

// A pending selection counts as work even between two reads, so the tab is not idle until
// finishSelection() or an empty path has cleared it.
bool RevisionFileTreeTabController::isIdle() const
{
    return !rootLoad_.isRunning() && !contentLoad_.isRunning() && pendingFetches_ == 0 && !pendingSelection_;
}

// The old tree stays visible until the new root listing arrives, while sha_ and gitModule_ change
// at once. `target` must not be null, and the load dereferences `gitModule`.
void RevisionFileTreeTabController::show(const GitModulePtr& gitModule, const FullRevisionDetailsPtr&,
                                         const std::shared_ptr<const RevisionDiffTarget>& target)
{
    gitModule_ = gitModule;
    sha_ = target->sha();
    PendingSelection selection;
    if (pendingSelection_) {
        // A path still on its way (a reveal, or the last tree's selection) is what the user waits
        // for, also in the new tree.
        selection = *pendingSelection_;
        // The walk starts over at the new root, since `deepest` points into the tree about to be
        // replaced. The scroll positions are kept as first saved, so stepping quickly through
        // revisions does not overwrite them with those of a half restored view.
        selection.step = 0;
        selection.deepest = nullptr;
    } else {
        // Positions and path are taken now, while the old rows still exist. A selected
        // src/app/main.cpp becomes the names src, app and main.cpp.
        selection.restoringScroll = true;
        selection.outlineScroll = scrollPosition(outlineView_);
        if (auto* text = qobject_cast<TextContentView*>(fileContentView_->subView()))
            selection.contentScroll = scrollPosition(text->codeTextView());
        if (const RevisionFileTreeItem* selected = selectedItem())
            selection.names = selected->fileTreeItem.filePath.split(u'/');
    }
    pendingSelection_.reset();
    // Without a selected item there is no path to walk, and the saved scroll positions are dropped
    // with it.
    if (!selection.names.isEmpty())
        pendingSelection_ = selection;
    // Folder reads still under way now belong to an older generation. They return without counting
    // down, so the counter restarts at 0 here; with two reads in flight it would otherwise end at
    // -2 and isIdle() would stay false.
    ++generation_;
    pendingFetches_ = 0;
    rootLoad_.start<Listing>(
        repositoryController_ ? repositoryController_->document()->jobQueue() : nullptr, QStringLiteral("File tree"),
        [module = gitModule_, sha = *sha_](const std::shared_ptr<JobMonitor>&) {
            return git::revisions::fileTree(*module, sha, QString());
        },
        [this](Listing listing) {
            model_->setRootItems(entriesOf(listing));
            if (pendingSelection_) {
                // treeShown() is then emitted by finishSelection(), possibly only after several
                // folders have been read.
                continueSelection();
                return;
            }
            // The new tree has nothing selected: the last revision's file must not stay on show.
            selectionChanged();
            emit treeShown();
        });
}

// Empty parts are skipped, so "/src//app/" gives src and app, and a path without names changes
// nothing.
void RevisionFileTreeTabController::reveal(const QString& path)
{
    PendingSelection selection;
    selection.names = path.split(u'/', Qt::SkipEmptyParts);
    if (selection.names.isEmpty())
        return;
    // Replaces any path still pending, including a restore, so the view will scroll to the
    // revealed row. While the root is loading, its completion starts the walk instead.
    pendingSelection_ = selection;
    if (!rootLoad_.isRunning())
        continueSelection();
}

// Reads a folder at most once: one that is loading or already has children is left alone. Without
// a module or a job queue it returns with `loading` unset, which continueSelection() relies on to
// notice that no read was started.
void RevisionFileTreeTabController::fetch(RevisionFileTreeItem* folder)
{
    if (!gitModule_ || folder->loading || folder->children)
        return;
    const auto& queue = repositoryController_ ? repositoryController_->document()->jobQueue() : nullptr;
    if (!queue)
        return;
    folder->loading = true;
    ++pendingFetches_;
    QPointer<RevisionFileTreeTabController> self(this);
    const int generation = generation_;
    auto job = std::make_shared<Job>(
        QStringLiteral("File tree folder"), 0,
        [self, generation, folder, module = gitModule_, sha = folder->fileTreeItem.treeSha,
         path = folder->fileTreeItem.filePath](const std::shared_ptr<JobMonitor>&) {
            auto listing = std::make_shared<Listing>(git::revisions::fileTree(*module, sha, path));
            // The result is posted to the application object, not to this controller, which may be
            // gone by the time the job ends. `self` is tested on the receiving thread, and
            // `folder` is not touched before the generation has been compared.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, generation, folder, listing] {
                    // A newer revision's tree has replaced the folder.
                    if (!self || self->generation_ != generation)
                        return;
                    --self->pendingFetches_;
                    self->model_->setChildren(folder, entriesOf(*listing));
                    // The children have to be in place before the walk resumes. A folder the user
                    // opened elsewhere, or one left behind by a newer reveal(), does not match
                    // `deepest` and moves nothing.
                    if (self->pendingSelection_ && self->pendingSelection_->deepest == folder)
                        self->continueSelection();
                },
                Qt::QueuedConnection);
        });
    queue->schedule(job);
}

// Must be called with a pending selection. It either returns while waiting for a folder or ends in
// finishSelection().
void RevisionFileTreeTabController::continueSelection()
{
    PendingSelection& selection = *pendingSelection_;
    // Take src/app/main.cpp with src read and app not. Steps 0 and 1 find src and app, then app is
    // fetched and the method returns with step 2. When app's entries arrive, the loop goes on from
    // there, finds main.cpp and ends at step 3, the number of names.
    while (selection.step < selection.names.size()) {
        RevisionFileTreeItem* found = nullptr;
        if (!selection.deepest) {
            for (const auto& item : model_->rootItems())
                if (item->name == selection.names[selection.step]) {
                    found = item.get();
                    break;
                }
        } else if (selection.deepest->isDirectory && !selection.deepest->children) {
            // Goes on when the folder's entries arrive.
            fetch(selection.deepest);
            // `loading` is also set when the user's own click started the read; its arrival
            // resumes the walk just the same. If no read could be started, the walk ends at the
            // folder reached so far.
            if (selection.deepest->loading)
                return;
            break;
        } else {
            found = selection.deepest->child(selection.names[selection.step]);
        }
        // A name missing from this tree ends the walk, and the deepest folder found is selected in
        // its place.
        if (!found)
            break;
        selection.deepest = found;
        ++selection.step;
    }
    finishSelection();
}

void RevisionFileTreeTabController::finishSelection()
{
    // Copied and cleared first, because expanding and selecting below call back into this class,
    // where the walk must already count as over.
    const PendingSelection selection = *pendingSelection_;
    pendingSelection_.reset();
    if (selection.deepest) {
        // Goes from the found item up to the root. A folder that is itself the target is opened
        // too.
        for (RevisionFileTreeItem* item = selection.deepest; item; item = item->parent)
            if (item->isDirectory)
                outlineView_->expand(model_->indexOf(item));
        const QModelIndex index = model_->indexOf(selection.deepest);
        const bool sameItem = selection.deepest->name == selection.names.last();
        // Set before the selection changes, since that starts the content load which later uses
        // it. A path found only in part gets no content position, as the saved one belonged to
        // another item.
        contentScroll_ = selection.restoringScroll && sameItem ? std::optional(selection.contentScroll) : std::nullopt;
        outlineView_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
        // Comes after expanding and selecting, because both can change the scroll range or move
        // the view.
        if (selection.restoringScroll)
            setScrollPosition(outlineView_, selection.outlineScroll);
        else
            outlineView_->scrollTo(index);
    } else if (!selectedItem()) {
        // The path is not in this revision's tree.
        selectionChanged();
    }
    emit treeShown();
}

// Folders and an empty selection clear the pane, a submodule shows the hash it is pinned to, and a
// file is loaded in the background. The running load is canceled in the first three cases so that
// its late result cannot cover them.
void RevisionFileTreeTabController::selectionChanged()
{
    const RevisionFileTreeItem* item = selectedItem();
    if (!item || item->isDirectory || item->isSubmodule) {
        contentLoad_.cancel();
        if (item && item->isSubmodule)
            fileContentView_->setContent(FileContentView::Result(std::make_shared<TextContent>(
                item->fileTreeItem.filePath, true, item->fileTreeItem.treeSha.hexString())));
        else
            fileContentView_->setContent(std::nullopt);
        fileContentView_->reload();
        emit contentShown();
        return;
    }
    if (!sha_ || !gitModule_)
        return;
    contentLoad_.start<FileContentView::Result>(
        repositoryController_ ? repositoryController_->document()->jobQueue() : nullptr, QStringLiteral("File content"),
        [module = gitModule_, sha = *sha_, path = item->fileTreeItem.filePath](const std::shared_ptr<JobMonitor>&) {
            return git::revisions::fileContent(*module, sha, path);
        },
        [this, sha = *sha_](FileContentView::Result result) {
            fileContentView_->setContent(std::move(result));
            fileContentView_->setCommit(sha);
            fileContentView_->reload();
            // Scrolling has to wait until reload() has put the text in place. The position is then
            // dropped, so it serves one load only.
            if (auto* text = qobject_cast<TextContentView*>(fileContentView_->subView()); text && contentScroll_)
                setScrollPosition(text->codeTextView(), *contentScroll_);
            contentScroll_.reset();
            emit contentShown();
        });
}

// Needs gitModule_, which the callers check. A work tree at /work/repo and src/a.cpp give
// /work/repo/src/a.cpp.
QString RevisionFileTreeTabController::workingCopyPath(const RevisionFileTreeItem& item) const
{
    return QDir(gitModule_->workTree()).filePath(item.fileTreeItem.filePath);
}

// Ctrl+C copies the path relative to the repository, and Ctrl+Alt+C the full path in the work
// tree. Returning true marks the key as taken.
bool RevisionFileTreeTabController::keyDown(QKeyEvent* event)
{
    const RevisionFileTreeItem* item = selectedItem();
    if (!item || event->key() != Qt::Key_C || !(event->modifiers() & Qt::ControlModifier))
        return false;
    if (event->modifiers() & Qt::AltModifier) {
        if (!gitModule_)
            return false;
        CommandSupport::copyText(workingCopyPath(*item));
    } else {
        CommandSupport::copyText(item->fileTreeItem.filePath);
    }
    return true;
}

void RevisionFileTreeTabController::doubleClicked(const QModelIndex& index)
{
    const RevisionFileTreeItem* item = model_->item(index);
    if (!item || !gitModule_)
        return;
    // The work tree's copy, not the version of the revision.
    const QString path = workingCopyPath(*item);
    OpenFileInEditor::launchDefault(&CommandSupport::hostOf(repositoryController_), path);
}

// Clears first, so a menu can be filled again. Without an item it stays empty, which the context
// menu handler takes as a reason not to open it.
void RevisionFileTreeTabController::fillMenu(QMenu* menu, const QModelIndex& index)
{
    menu->clear();
    const RevisionFileTreeItem* item = model_->item(index);
    if (!item || !sha_)
        return;
    fillRevisionFileTreeMenu(menu, repositoryController_, gitModule_, *sha_, item->fileTreeItem);
}

// Returns null, which refuses the drag, if no plain file is among the items; folders and
// submodules in a mixed selection are left out.
QMimeData* RevisionFileTreeTabController::writeItems(const std::vector<const RevisionFileTreeItem*>& items) const
{
    if (!gitModule_ || !sha_)
        return nullptr;
    std::vector<const RevisionFileTreeItem*> files;
    std::copy_if(items.begin(), items.end(), std::back_inserter(files),
                 [](const RevisionFileTreeItem* item) { return !item->isDirectory && !item->isSubmodule; });
    if (files.empty())
        return nullptr;
    // The versions wait in a private folder; the file manager copies them and asks before it
    // replaces anything at the drop.
    QStringList paths;
    for (const RevisionFileTreeItem* file : files)
        paths.append(file->fileTreeItem.filePath);
    // The function holds the module, the sha and the paths by value, so it does not depend on the
    // tree still being there. A file that cannot be written is left out of the list, and without a
    // folder the list is empty.
    return new DraggedFileCopies([module = gitModule_, sha = *sha_, paths] {
        QList<QUrl> urls;
        const QString folder = PrivateTempDir::uniqueFolder();
        if (folder.isEmpty())
            return urls;
        for (const QString& path : paths)
            if (const auto written = git::blob::saveToFolder(*module, sha, path, folder))
                urls.append(QUrl::fromLocalFile(*written));
        return urls;
    });
}

QWidget* RevisionFileTreeTabController::keysTarget()
{
    return outlineView_;
}

} // namespace krel
