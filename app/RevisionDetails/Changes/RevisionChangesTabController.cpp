/*
 * Shows the changed files of a revision target beside the diff of the selected one. show() stores
 * the module, details and target, refills the list and restores the selection; a selection change
 * then runs through reloadDiff and startDiff, where git reads the diff as a job, and ends in
 * showDiffResult, which feeds the diff view and an open pop-up. The stored preferences for layout,
 * whitespace, context and entire file come back in through the same functions. The fields set by
 * show() must be in place before the list changes, because reloadDiff reads them.
 */
#include "RevisionDetails/Changes/RevisionChangesTabController.h"

#include "RevisionDetails/Changes/ChangesFileMenu.h"
#include "Commands/CommandSupport.h"
#include "Commands/Revision/ShowRevisionInSeparateWindow.h"
#include "Diff/File/DiffPopUpWindowController.h"
#include "RepositoryTab/RepositoryController.h"
#include "Git/Commands/Revision/Files/FileDiff.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "Widgets/Views/FallbackView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QSet>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace krel {

RevisionChangesTabController::RevisionChangesTabController(RepositoryController* repositoryController,
                                                           RevisionDetailsControllerMode mode, QWidget* parent)
    : QWidget(parent)
    , repositoryController_(repositoryController)
    , mode_(mode)
    , filterPanel_(new SlidingFilterPanel(this))
    , settingsButton_(new QToolButton(this))
    , fileListView_(new FileListView(this))
    , fileDiffView_(new FileDiffView(this))
    , diffLoad_(this)
{
    connect(filterPanel_, &SlidingFilterPanel::filterChanged, this,
            [this](const QString& text) { fileListView_->fileListController().setFilterString(text); });
    // Closing the filter hands the focus back to the list, so arrow keys, Space and Return work
    // there again.
    connect(filterPanel_, &SlidingFilterPanel::closed, this,
            [this] { fileListView_->fileListController().outlineView()->setFocus(Qt::OtherFocusReason); });

    // The view's target also decides which entire-file preference showEntireFile reads, so a
    // detached window follows a setting of its own.
    const bool detached = mode_ == RevisionDetailsControllerMode::detachedWindow;
    fileDiffView_->setRepositoryController(repositoryController);
    fileDiffView_->setTarget(detached ? TextDiffView::Target::separateRevision : TextDiffView::Target::revision);

    settingsButton_->setPopupMode(QToolButton::InstantPopup);
    settingsButton_->setAutoRaise(true);
    settingsButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    settingsButton_->setToolTip(tr("Layout"));
    settingsButton_->setAccessibleName(tr("Layout"));
    // QToolButton::setMenu does not take ownership, so the button is made the menu's parent to
    // have it freed.
    auto* layoutMenu = new QMenu(settingsButton_);
    settingsButton_->setMenu(layoutMenu);
    // Filling it at each opening keeps the check mark right after the layout was changed
    // elsewhere.
    connect(layoutMenu, &QMenu::aboutToShow, this, [layoutMenu] { fillFileListLayoutMenu(layoutMenu); });

    connect(fileListView_, &FileListView::copyRequested, this, &RevisionChangesTabController::copySelectedPaths);
    connect(fileListView_, &FileListView::selectionChanged, this, &RevisionChangesTabController::reloadDiff);
    connect(fileListView_, &FileListView::doubleClicked, this, &RevisionChangesTabController::openSelectedSubmodule);
    connect(fileListView_, &FileListView::diffRequested, this, &RevisionChangesTabController::openInExternalDiff);
    connect(fileListView_, &FileListView::openRequested, this, &RevisionChangesTabController::openSelectedFile);
    ChangedFileOutlineView* outline = fileListView_->fileListController().outlineView();
    outline->setAccessibleName(tr("Changed Files"));
    outline->setContextMenuPolicy(Qt::CustomContextMenu);
    // popup() returns at once, so the menu lives on the heap and frees itself on closing. An empty
    // menu is not shown and so would not be closed, which is why it is deleted by hand.
    connect(outline, &QWidget::customContextMenuRequested, this, [this, outline](const QPoint& position) {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        fillFileMenu(menu, outline->indexAt(position));
        if (menu->isEmpty()) {
            delete menu;
            return;
        }
        // For a scroll area Qt reports the position in viewport coordinates, which is what indexAt
        // expects and why the viewport does the mapping to the screen.
        menu->popup(outline->viewport()->mapToGlobal(position));
    });
    // The filter sits on the list, which normally has the focus, and on this widget itself, for
    // keys that arrive while the focus is not in the list.
    outline->installEventFilter(this);
    installEventFilter(this);

    auto* listPane = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listPane);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 0, 4, 0);
    bar->addStretch();
    bar->addWidget(settingsButton_);
    listLayout->addWidget(filterPanel_);
    listLayout->addWidget(fileListView_, 1);
    listLayout->addLayout(bar);
    listAndDiff_ = new QSplitter(Qt::Horizontal, this);
    listAndDiff_->addWidget(listPane);
    listAndDiff_->addWidget(fileDiffView_);
    // Extra width goes to index 1, the diff, when the splitter grows. The sizes below set the
    // starting proportions.
    listAndDiff_->setStretchFactor(1, 1);
    listAndDiff_->setSizes({260, 600});
    // This view and the splitter take turns: show() makes exactly one of them visible, depending
    // on whether there are files.
    noChangesView_ = new FallbackView(this);
    noChangesView_->setTitle(tr("No changes"));
    noChangesView_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(listAndDiff_);
    layout->addWidget(noChangesView_);

    // A layout change rearranges the list without running git, while the diff preferences need a
    // new read. Both entire-file keys lead here whatever the mode, and showEntireFile then picks
    // the one that counts.
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == PreferenceKey::fileListLayout.key)
            applyFileListLayout();
        else if (key == PreferenceKey::diffIgnoreWhitespaces.key || key == PreferenceKey::contextSize.key
                 || key == PreferenceKey::diffShowEntireFile.key
                 || key == PreferenceKey::separateRevisionDiffShowEntireFile.key)
            reloadDiff();
    });
    // The signal above reports later changes, so the layout already stored has to be applied once
    // here.
    applyFileListLayout();
}

RevisionChangesTabController::~RevisionChangesTabController()
{
    // The list reports to this tab while it is torn down.
    fileListView_->disconnect(this);
    // The pop-up was created with window() and not with this tab, so it would otherwise outlive
    // the tab it takes its diffs from.
    if (diffPopUp_)
        diffPopUp_->deleteLater();
}

void RevisionChangesTabController::applyFileListLayout()
{
    fileListView_->fileListController().setLayoutMode(
        ChangedFileOutlineView::layoutModeFromSetting(UserDefaults::standard().value(PreferenceKey::fileListLayout)));
}

// Replaces the shown target while keeping the selection where the paths still exist. If a.cpp and
// b.cpp were selected and the new target lists b.cpp and c.cpp, b.cpp stays selected. The old
// selection has to be read before the data source is updated, since the update replaces the rows
// it points to.
void RevisionChangesTabController::show(const GitModulePtr& gitModule,
                                        const FullRevisionDetailsPtr& fullRevisionDetails,
                                        const std::shared_ptr<const RevisionDiffTarget>& target)
{
    gitModule_ = gitModule;
    fullRevisionDetails_ = fullRevisionDetails;
    target_ = target;
    FileListViewController& list = fileListView_->fileListController();
    std::vector<ChangedFile> files = fullRevisionDetails->changedFiles();
    noChangesView_->setVisible(files.empty());
    listAndDiff_->setHidden(files.empty());
    const auto inOrder = [](const ChangedFile& a, const ChangedFile& b) { return ChangedFile::comparePaths(a, b) < 0; };
    // git lists them in this order already.
    if (!std::is_sorted(files.begin(), files.end(), inOrder))
        std::sort(files.begin(), files.end(), inOrder);
    // Only files that are listed again keep their selection; otherwise the first file is chosen.
    QSet<QString> selectedPaths;
    for (const ChangedFile& file : FileListViewItem::changedFiles(list.selectedItems()))
        selectedPaths.insert(file.path());
    // Takes the entries from the new list and not from the old selection, because the same path
    // can carry a different change in the new target.
    std::vector<ChangedFile> remembered;
    if (!selectedPaths.isEmpty())
        for (const ChangedFile& file : files)
            if (selectedPaths.contains(file.path()))
                remembered.push_back(file);
    // git reads the kept file's diff while the list fills; the selection below asks for the same
    // read and finds it running.
    if (remembered.size() == 1)
        startDiff(remembered.front());
    // `files` is moved away here. `remembered` holds copies, so it can still be used to restore
    // the selection.
    list.dataSource().update(std::move(files), list.filterString(), false);
    list.reload(remembered);
    // With nothing kept, the first file is selected and the selection signal brings its diff. A
    // kept selection asks for its diff directly, and startDiff drops the request if the early read
    // is still running.
    if (!fileListView_->hasSelection())
        list.selectFirstFile();
    else
        reloadDiff();
}

// Gives the first selected row, or null if there is none. The pointer leads into the list, so
// callers use it at once and do not store it.
const FileListViewItem* RevisionChangesTabController::focusedItem() const
{
    const auto items = fileListView_->fileListController().selectedItems();
    return items.empty() ? nullptr : items.front();
}

bool RevisionChangesTabController::showEntireFile() const
{
    return UserDefaults::standard().value(fileDiffView_->target() == TextDiffView::Target::separateRevision
                                              ? PreferenceKey::separateRevisionDiffShowEntireFile
                                              : PreferenceKey::diffShowEntireFile);
}

void RevisionChangesTabController::selectFile(const QString& path)
{
    fileListView_->fileListController().select(path);
}

int RevisionChangesTabController::tabWidth() const
{
    // Falls back to 4 until show() has supplied a module with settings.
    return gitModule_ ? int(gitModule_->settings().values().tabWidth) : 4;
}

void RevisionChangesTabController::reloadDiff()
{
    if (!gitModule_ || !target_)
        return;
    const auto items = fileListView_->fileListController().selectedItems();
    if (items.empty() || items.front()->isDirectory()) {
        // The running read is cancelled before the view is emptied; otherwise its late result
        // could fill the view with a file that is no longer selected.
        diffLoad_.cancel();
        showDiffResult(std::nullopt);
        return;
    }
    startDiff(items.front()->changedFile());
}

// Gathers everything the diff depends on into one request, so that comparing two requests tells
// whether a running read already answers the new one. Once a read has finished, the same request
// runs again.
void RevisionChangesTabController::startDiff(const ChangedFile& file)
{
    // At least one context line is requested: a stored 0 becomes 1, and a stored 3 stays 3.
    DiffRequest request{target_, file, std::max(1, UserDefaults::standard().value(PreferenceKey::contextSize)),
                        UserDefaults::standard().value(PreferenceKey::diffIgnoreWhitespaces), showEntireFile()};
    // The selection settles more than once while a list fills; one git run serves them all.
    if (diffLoad_.isRunning() && diffRequest_ == request)
        return;
    diffRequest_ = request;
    // The job works on its own copies of the module and request, so a later show() cannot change
    // them under it. The result comes back through showDiffResult.
    diffLoad_.start<FileDiffView::Result>(
        repositoryController_ ? repositoryController_->document()->jobQueue() : nullptr, QStringLiteral("Revision file diff"),
        [module = gitModule_, request](const std::shared_ptr<JobMonitor>& monitor) {
            return git::revisions::fileDiff(module, *request.target, request.file,
                                                             request.contextSize, request.ignoreWhitespaces,
                                                             request.entireFile, monitor);
        },
        [this](FileDiffView::Result result) { showDiffResult(std::move(result)); });
}

// An empty optional clears the view, as for a folder or an empty selection. diffShown is emitted
// in that case too, after the view has been reloaded.
void RevisionChangesTabController::showDiffResult(const std::optional<FileDiffView::Result>& result)
{
    const int width = tabWidth();
    // Just a visible pop-up is fed. showQuickLook relies on this order and shows the window before
    // it asks for the diff.
    if (diffPopUp_ && diffPopUp_->isVisible())
        diffPopUp_->showDiff(result, width);
    const bool detached = mode_ == RevisionDetailsControllerMode::detachedWindow;
    fileDiffView_->setTarget(detached ? TextDiffView::Target::separateRevision : TextDiffView::Target::revision);
    fileDiffView_->setTabWidth(width);
    fileDiffView_->setContent(result);
    // Reloading comes last, so it works from the new target, tab width and content together.
    fileDiffView_->reload();
    emit diffShown();
}

void RevisionChangesTabController::showFilterPanel()
{
    filterPanel_->open();
}

void RevisionChangesTabController::hideFilterPanel()
{
    filterPanel_->close();
}

void RevisionChangesTabController::toggleFilterPanel()
{
    filterPanel_->toggle();
}

// Raises a pop-up that is already visible instead of making a second one. A new one needs a
// selected file, and its previous and next requests move the list's selection, so the diffs reach
// it by the same path as the main view's.
void RevisionChangesTabController::showQuickLook()
{
    if (diffPopUp_ && diffPopUp_->isVisible()) {
        diffPopUp_->raise();
        diffPopUp_->activateWindow();
        return;
    }
    if (!repositoryController_ || !fileListView_->hasSelection())
        return;
    diffPopUp_ = new DiffPopUpWindowController(repositoryController_, window());
    diffPopUp_->setAttribute(Qt::WA_DeleteOnClose);
    CommandSupport::keepWithTabRepository(CommandSupport::hostOf(repositoryController_), diffPopUp_);
    connect(diffPopUp_, &DiffPopUpWindowController::previousFileRequested, this,
            [this] { fileListView_->selectPreviousFile(); });
    connect(diffPopUp_, &DiffPopUpWindowController::nextFileRequested, this,
            [this] { fileListView_->fileListController().selectNextFile(); });
    diffPopUp_->show();
    // Asks again because the diff on screen was delivered before the pop-up existed. If that read
    // is still running, its result will reach the pop-up as well.
    reloadDiff();
}

void RevisionChangesTabController::closeQuickLook()
{
    if (diffPopUp_)
        diffPopUp_->close();
}

// Works on the rows that clickedItems gives for the clicked index, whereas the keys act on the
// selection.
void RevisionChangesTabController::fillFileMenu(QMenu* menu, const QModelIndex& clicked)
{
    menu->clear();
    fillChangesFileMenu(menu, {repositoryController_, this, gitModule_, target_,
                               ChangesMenuItem::of(fileListView_->fileListController().clickedItems(clicked))});
}

void RevisionChangesTabController::openInExternalDiff()
{
    const FileListViewItem* item = focusedItem();
    if (!item || item->isDirectory() || !target_ || !repositoryController_)
        return;
    openChangesExternalDiff(repositoryController_, *target_, item->changedFile());
}

void RevisionChangesTabController::copySelectedPaths(bool fullPaths)
{
    // Without a module changesItemPaths would fall back to relative paths, so a request for full
    // paths copies nothing and leaves the clipboard as it was.
    if (fullPaths && !gitModule_)
        return;
    CommandSupport::copyText(changesItemPaths(
        ChangesMenuItem::of(fileListView_->fileListController().selectedItems()), gitModule_, fullPaths));
}

// A double click acts on submodules alone; on an ordinary file or a folder it does nothing here.
void RevisionChangesTabController::openSelectedSubmodule()
{
    const FileListViewItem* item = focusedItem();
    if (item && !item->isDirectory() && item->changedFile().isSubmodule())
        openChangesSubmodule(repositoryController_, item->path());
}

void RevisionChangesTabController::openSelectedFile()
{
    if (const FileListViewItem* item = focusedItem())
        openChangesItem(repositoryController_, gitModule_, item->path());
}

bool RevisionChangesTabController::handleKey(QKeyEvent* event)
{
    // Escape goes to the filter panel first, so an open filter can take it before the list sees
    // it.
    if (filterPanel_->cancelOnEscape(event))
        return true;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        const FileListViewItem* item = focusedItem();
        // Return opens a separate window on the focused file, but just from the main window and
        // the interactive rebase. A detached window already is such a window.
        if (item && !item->isDirectory() && target_ && repositoryController_ &&
            (mode_ == RevisionDetailsControllerMode::mainWindow ||
             mode_ == RevisionDetailsControllerMode::interactiveRebase))
            ShowRevisionInSeparateWindow::execute(CommandSupport::hostOf(repositoryController_), target_, item->path());
    }
    // Auto-repeat is ignored, so holding Space down does not ask for the pop-up over and over.
    // Without a selection the key is left to the list.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier &&
        event->isAutoRepeat() == false && fileListView_->hasSelection()) {
        showQuickLook();
        return true;
    }
    return false;
}

bool RevisionChangesTabController::eventFilter(QObject* watched, QEvent* event)
{
    // Checking the event type first is what makes the cast to QKeyEvent valid. Key presses that
    // handleKey does not take, and all other events, go on to the base class.
    if (event->type() == QEvent::KeyPress && (watched == this || watched == fileListView_->fileListController().outlineView()))
        if (handleKey(static_cast<QKeyEvent*>(event)))
            return true;
    return QWidget::eventFilter(watched, event);
}

QWidget* RevisionChangesTabController::keysTarget()
{
    return fileListView_->fileListController().outlineView();
}

} // namespace krel
