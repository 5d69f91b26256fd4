/*
 * Runs one tab: a splitter that shows the repository manager, a page for a repository being
 * opened, or a repository's sidebar and views. The splitter is built first and filled afterwards;
 * the first repository creates a document and its views, and later ones reuse them with another
 * module. The kind of content, together with the repository view pointer, decides where refreshes,
 * keys and menu checks go. Changes of title or state are announced with contentChanged, and
 * closing asks about running work before the tab is detached and deleted.
 */
#include "Window/KrelWindowController.h"

#include "Sheets/Errors/GitWarnings.h"
#include "Window/RepositoryStatusManager.h"
#include "Window/RepositoryCommandActions.h"
#include "Commands/CommandSupport.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "History/Blame/BlameWindow.h"
#include "History/HistoryWindow.h"
#include "RepositoryManager/RepositoryManagerOutlineView.h"
#include "NotificationBar/NotificationBarController.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "RevisionDetails/RevisionDetailsPane.h"
#include "RevisionDetails/RevisionDetailsWindowController.h"
#include "Search/SearchInstaller.h"
#include "Sheets/ErrorWindowController.h"
#include "Sidebar/Outline/SidebarOutlineView.h"
#include "Sidebar/SidebarController.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "RevisionList/RevisionTableView.h"
#include "Widgets/Layout/PaneFocusCycle.h"
#include "Jobs/JobQueue.h"
#include "Window/RunningWorkQuestion.h"
#include "Window/MainWindow.h"
#include "Window/WindowManager.h"
#include "Widgets/Views/BusyIndicator.h"
#include "Widgets/Accessibility/FocusReports.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>

namespace krel {

namespace {

// The tail of a settings key; under another name the divider positions already saved would no
// longer be found.
const QString splitViewAutosaveName = QStringLiteral("RepositoryController_SidebarSplitView");

// Actions that make no sense while the tab shows the repository manager, or a repository whose
// folder is gone.
const QStringList repositoryOnlyActions{
    QStringLiteral("showFetchSheet"),
    QStringLiteral("showPullSheet"),
    QStringLiteral("showPushSheet"),
    QStringLiteral("saveStash"),
    QStringLiteral("showFetchSheetAlternate"),
    QStringLiteral("showPullSheetAlternate"),
    QStringLiteral("showPushSheetAlternate"),
    QStringLiteral("saveStashAlternate"),
    QStringLiteral("createNewBranch"),
    QStringLiteral("showAddWorktreeSheet"),
    QStringLiteral("showCommitView"),
    QStringLiteral("showAllCommitsView"),
    QStringLiteral("showAllCommitsCommitDetailsView"),
    QStringLiteral("showAllCommitsCommitChangesView"),
    QStringLiteral("showAllCommitsCommitFileTreeView"),
    QStringLiteral("showHeadRevision"),
    QStringLiteral("toggleShowReflogInRevisionList"),
    QStringLiteral("toggleReferenceFilter"),
    QStringLiteral("toggleHideTagsInRevisionList"),
    QStringLiteral("toggleHideStashesInRevisionList"),
    QStringLiteral("toggleShowFirstParent"),
    QStringLiteral("showQuickLaunchCheckout"),
    QStringLiteral("showCreateBranchSheet"),
    QStringLiteral("showCreateTagSheet"),
    QStringLiteral("applyPatch"),
    QStringLiteral("revealRepositoryInFinder"),
    QStringLiteral("openRepositoryInTerminal"),
    QStringLiteral("showRepositorySettingsSheet"),
    QStringLiteral("showRepositoryStatisticsSheet"),
    QStringLiteral("showRepositoryOverviewSheet"),
    QStringLiteral("showBenchmarkSheet"),
};

// Offered without a repository too (they ask for one), but not on a tab whose folder is gone.
const QStringList folderActions{QStringLiteral("bisectStart")};

} // namespace

// The window manager may be null: opening repositories and new tabs then does nothing. The job
// queue is created before any repository is known, and the tab's document shares it.
KrelWindowController::KrelWindowController(InterfaceServices services, WindowManager* windows)
    : services_(std::move(services))
    , windows_(windows)
    , jobQueue_(JobQueue::create())
{
    // Every step of the tab's own that git finished with warnings says so, whichever command ran it.
    // It names the repository: the tab may be behind another one, or show another repository by now.
    connect(jobQueue_.get(), &JobQueue::jobSucceededWithWarnings, this,
            [this](const QString& jobName, const QString& repository, const QStringList& warnings) {
                // The display name is used only if the tab still shows the repository the job ran
                // in. Otherwise the folder's name stands in: a job in /src/tool is reported as
                // "tool".
                const bool showsIt = gitModule_ && gitModule_->path() == repository && repositoryDocument();
                GitWarnings::show(this, jobName, showsIt ? repositoryDocument()->displayName() : QFileInfo(repository).fileName(),
                                  warnings);
            });
}

// Null for a null widget, and for one whose sheet host is not a tab of this class.
KrelWindowController* KrelWindowController::of(const QWidget* widget)
{
    return widget ? dynamic_cast<KrelWindowController*>(SheetHost::of(widget)) : nullptr;
}

KrelWindowController::~KrelWindowController()
{
    // A sub-window that is our child is destroyed after this body, when our members are gone:
    // its removal must not run then.
    for (const auto& window : subWindowControllers) {
        if (window) {
            disconnect(window, &QObject::destroyed, this, nullptr);
            window->close();
        }
    }
}

void KrelWindowController::addSubWindowController(QWidget* window)
{
    subWindowControllers.emplace_back(window);
    connect(window, &QObject::destroyed, this, [this, window] {
        // A QPointer already reads null when destroyed is emitted, so empty entries are dropped as
        // well. Comparing with the window alone would leave the dead entry in the list.
        std::erase_if(subWindowControllers, [window](const QPointer<QWidget>& item) { return !item || item == window; });
    });
}

void KrelWindowController::closeSubWindows()
{
    // Walks a copy, since a window that goes away while closing is erased from the list. The
    // copied pointers are guarded too, so a window deleted meanwhile is skipped.
    for (const QPointer<QWidget>& window : std::vector(subWindowControllers))
        if (window)
            window->close();
}

MainWindow* KrelWindowController::mainWindow() const
{
    // Null while the tab stands in no main window, so callers have to check.
    return qobject_cast<MainWindow*>(window());
}

// Creates the splitter that setContentSplit(), showOpening() and showFolderGone() use without a
// check, so it has to run before them.
void KrelWindowController::windowDidLoad()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitView_ = new QSplitter(Qt::Horizontal, this);
    splitView_->setChildrenCollapsible(false);
    splitView_->setHandleWidth(1);
    layout->addWidget(splitView_);
    connect(splitView_, &QSplitter::splitterMoved, this, [this] {
        // Tabs share this one key: the divider moved last sets the width that the next content
        // split starts with, in whichever tab that is.
        QSettings().setValue(QStringLiteral("SplitViews/") + splitViewAutosaveName, splitView_->saveState());
    });
    connect(new PaneFocusCycle(this), &PaneFocusCycle::panesRequested, this, [this](std::vector<PaneFocusCycle::Pane>* panes) {
        // Until a repository's views are built there is nothing to cycle through, and the list is
        // handed back as it came.
        if (!repositoryController_ || !sidebar_)
            return;
        RepositoryController* repository = repositoryController_;
        panes->push_back({sidebar_.data(), sidebar_->outlineView()});
        panes->push_back({repository->notificationBarContainer(), nullptr});
        panes->push_back({repository->revisionListContainer(), repository->tableView()});
        panes->push_back({repository->commitDetailsContainer(), nullptr});
        for (QWidget* pane : repository->commitViewPanes())
            panes->push_back({pane, nullptr});
    });

    // Our tab bar is always shown, so the first window of a user needs nothing toggled.
    auto& defaults = UserDefaults::standard();
    // Written only when the preference is not yet set, so later windows leave the stored value
    // alone.
    if (!defaults.value(PreferenceKey::enabledTabsOnFirstRun))
        defaults.set(PreferenceKey::enabledTabsOnFirstRun, true);
}

// Replaces whatever the splitter holds, and the splitter becomes the owner of both widgets.
void KrelWindowController::setContentSplit(QWidget* sidebar, QWidget* content)
{
    // Deleting a widget also takes it out of the splitter, so the count falls until the loop ends.
    // The old content is gone at once, not later through the event loop.
    while (splitView_->count() > 0)
        delete splitView_->widget(0);
    sidebar->setMinimumWidth(150);
    content->setMinimumWidth(300);
    splitView_->addWidget(sidebar);
    splitView_->addWidget(content);
    // Stretch factors 0 and 1 give the width gained by a larger window to the content, while the
    // sidebar keeps its own.
    splitView_->setStretchFactor(0, 0);
    splitView_->setStretchFactor(1, 1);
    QSettings settings;
    const QByteArray state = settings.value(QStringLiteral("SplitViews/") + splitViewAutosaveName).toByteArray();
    // With nothing saved, or a state the splitter refuses, the sides start at 220 and 800. These
    // act as proportions when the real width differs from their sum.
    if (state.isEmpty() || !splitView_->restoreState(state))
        splitView_->setSizes({220, 800});
}

void KrelWindowController::showRepositoryManager()
{
    auto* sidebar = new RepositoryManagerSidebarController(RepositoryList::shared(), *this);
    auto* page = new RepositoryManagerController(sidebar, RepositoryList::shared());
    setContentSplit(sidebar, page);
    repositoryManagerSidebar_ = sidebar;
    repositoryManagerController_ = page;
    sidebar->load();
    sidebar->outlineView()->setFocus();
    // Content and title are set before updateTabColorLabel(), which emits contentChanged itself,
    // so that listeners already find the new values.
    content_ = Content::repositoryManager;
    title_ = tr("Repository Manager");
    setWindowTitle(title_);
    updateTabColorLabel(false);
    emit contentChanged();
}

void KrelWindowController::showRepository(GitModulePtr module, bool refresh)
{
    // Its windows act on the repository they were opened for, which the tab no longer shows.
    if (gitModule_ && module && gitModule_->path() != module->path())
        closeSubWindows();
    // The argument is empty after this move; the path has to be read from gitModule_ from here on.
    gitModule_ = std::move(module);
    jobQueue_->setRepository(gitModule_ ? gitModule_->path() : QString());
    content_ = Content::repository;
    title_ = RepositoryList::shared().displayName(gitModule_->path());
    setWindowTitle(title_);
    // A tab that already shows a repository keeps its view and only swaps the module.
    const bool newTab = !repositoryController_;
    // A new tab has no repository view to ask yet. That is why newTab is tested first here, and
    // again in the refresh below.
    RepositoryDocument* document = newTab ? newRepositoryDocument() : repositoryController_->document();
    document->setGitModule(gitModule_);
    // Reading the references and the history takes longer than building the views, so the refresh
    // starts first: what it delivers comes through the event loop, once the views are all there.
    if (refresh)
        document->refreshAll(newTab || repositoryController_->isCommitViewHidden());
    if (newTab)
        buildRepositoryViews(document);
    // The list takes the keys: the controller's own view has no use for them.
    if (refresh)
        repositoryController_->layoutRevisionList(repositoryController_->isCommitViewHidden());
    // Recorded once the load is under way: saving the list waits for the disk.
    RepositoryList::shared().markOpened(gitModule_->path());
    RepositoryList::shared().save();
    emit contentChanged();
}

// Fills the splitter with a single busy page. Unlike setContentSplit() it removes nothing, so it
// is meant for a splitter that is still empty; setContentSplit() later deletes the page together
// with its indicator.
void KrelWindowController::showOpening(const QString& title)
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->addStretch();
    auto* indicator = new BusyIndicator(page);
    indicator->setAccessibleName(tr("Opening"));
    layout->addWidget(indicator);
    layout->addWidget(new QLabel(tr("Opening %1\u2026").arg(title), page));
    layout->addStretch();
    // The repository's views replace the page once it is open.
    splitView_->addWidget(page);
    indicator->startAnimation();
    openingIndicator_ = indicator;
    title_ = title;
    setWindowTitle(title_);
    emit contentChanged();
}

bool KrelWindowController::isOpening() const
{
    return openingIndicator_ != nullptr;
}

// The signals are connected before the caller sets the module, so what the document reports while
// taking it already reaches the tab.
RepositoryDocument* KrelWindowController::newRepositoryDocument()
{
    // The tab's repository view takes it over once built.
    auto* document = new RepositoryDocument(this);
    document->setJobQueue(jobQueue_);
    connect(document, &RepositoryDocument::titleChanged, this, &KrelWindowController::setTitle);
    connect(document, &RepositoryDocument::tabDirtyChanged, this, &KrelWindowController::updateTabColorLabel);
    connect(document, &RepositoryDocument::errorOccurred, this, &KrelWindowController::showError);
    connect(document, &RepositoryDocument::folderGoneChanged, this, &KrelWindowController::showFolderGone);
    return document;
}

void KrelWindowController::buildRepositoryViews(RepositoryDocument* document)
{
    auto* repositoryController = new RepositoryController(document, services_.tabViews);
    new NotificationBarController(repositoryController);
    repositoryController->setRevisionListActions(std::make_shared<RepositoryCommandActions>());
    RevisionDetailsController* details = attachRevisionDetails(repositoryController);
    auto* sidebar = new SidebarController(repositoryController);
    attachSearch(repositoryController, sidebar, details);
    // The extension is optional. It runs while the views exist but are not yet in the splitter,
    // and before the tab's own pointers lead to them.
    if (services_.tabViews.extend)
        services_.tabViews.extend(repositoryController, sidebar);
    setContentSplit(sidebar, repositoryController);
    // The pointers are set only once the views are complete and in place. Until then
    // repositoryDocument() gives null, and the tab acts as one without a repository.
    repositoryController_ = repositoryController;
    sidebar_ = sidebar;
    revisionDetails_ = details;
}

void KrelWindowController::refreshContent(bool userRequested)
{
    // A visible sheet takes the refresh for itself, and the content behind it is left alone.
    if (auto* sheet = visibleSheet()) {
        sheet->refresh(true);
        return;
    }
    if (content_ == Content::repositoryManager && repositoryManagerSidebar_)
        repositoryManagerSidebar_->refresh();
    if (content_ == Content::repository && repositoryController_)
        repositoryController_->refreshAll(userRequested);
}

RepositoryDocument* KrelWindowController::repositoryDocument() const
{
    // Both conditions are needed: showRepository() marks the content as a repository before the
    // first views exist, and the manager page has no document to offer.
    return content_ == Content::repository && repositoryController_ ? repositoryController_->document() : nullptr;
}

bool KrelWindowController::isCommitViewHidden() const
{
    // A tab without repository views counts as having its commit view hidden.
    return !repositoryController_ || repositoryController_->isCommitViewHidden();
}

void KrelWindowController::showCommitView(bool focusCommitMessage)
{
    if (repositoryController_)
        repositoryController_->showCommitView(focusCommitMessage);
}

QWidget* KrelWindowController::commitView() const
{
    return repositoryController_ ? repositoryController_->commitView() : nullptr;
}

void KrelWindowController::clearCommitEditor()
{
    // Needs both a commit view and the function a feature supplies for it; without either nothing
    // happens.
    if (QWidget* view = commitView(); view && services_.tabViews.clearCommitEditor)
        services_.tabViews.clearCommitEditor(view);
}

RepositoryTabs* KrelWindowController::repositoryTabs() const
{
    return windows_;
}

void KrelWindowController::showInDetails(std::shared_ptr<const RevisionDiffTarget> target)
{
    // Goes out through the repository view's own signal; without that view the target is dropped.
    if (repositoryController_)
        emit repositoryController_->selectedRevisionsShown(std::move(target));
}

void KrelWindowController::runCustomCommand(const CustomCommandPtr& command, const CustomCommandEnvironment& environment)
{
    if (repositoryController_ && repositoryController_->views().runCustomCommand)
        repositoryController_->views().runCustomCommand(*this, command, environment);
}

void KrelWindowController::showNewRepository(const QString& path, const GitModulePtr& opened)
{
    // The manager page gives way to the new repository in this same tab, but only when it comes
    // already opened; with a null module the page stays. A tab with other content leaves the path
    // to the window manager.
    if (content_ == Content::repositoryManager) {
        if (opened)
            showRepository(opened, true);
    } else if (windows_) {
        windows_->openRepository(path);
    }
}

void KrelWindowController::showFileHistory(const FileHistoryWindowInput& input)
{
    CommandSupport::showBesideTab(*this, new HistoryWindow(repositoryController_, input));
}

void KrelWindowController::showBlame(const BlameWindowInput& input)
{
    CommandSupport::showBesideTab(*this, new BlameWindow(repositoryController_, input));
}

void KrelWindowController::showRevisionWindow(std::shared_ptr<const RevisionDiffTarget> target,
                                              const std::optional<QString>& fileToSelect)
{
    CommandSupport::showBesideTab(*this, new RevisionDetailsWindowController(repositoryController_, std::move(target),
                                                                            fileToSelect));
}

// Translates the manager's result for the caller: success becomes an empty optional, failure
// carries the error. Without a window manager the completion is not called, so nothing may wait
// for it.
void KrelWindowController::openRepository(const QString& path, OpenCompletion completion)
{
    if (!windows_)
        return;
    windows_->openRepository(path, nullptr, [completion](const WindowManager::OpenResult& result) {
        if (completion)
            completion(result.ok() ? std::nullopt : std::optional(result.error()));
    });
}

void KrelWindowController::setTitle(const QString& title)
{
    title_ = title;
    setWindowTitle(title_);
    emit contentChanged();
}

// Locks both sides of the splitter while the folder is missing and marks the title: "tool" becomes
// "tool (folder missing)". The call with false undoes both.
void KrelWindowController::showFolderGone(bool gone)
{
    splitView_->setEnabled(!gone);
    if (RepositoryDocument* document = repositoryDocument())
        setTitle(gone ? tr("%1 (folder missing)").arg(document->displayName()) : document->displayName());
}

// Records the dirty mark and rebuilds the tool tip; no colour is set here. For /src/tool the tip
// reads "tool" on the first line and the full path on the second.
void KrelWindowController::updateTabColorLabel(bool isDirty)
{
    isDirty_ = isDirty;
    if (gitModule_) {
        const QString path = QDir::toNativeSeparators(gitModule_->path());
        tabToolTip_ = QFileInfo(gitModule_->path()).fileName() + u'\n' + path;
    } else {
        tabToolTip_.clear();
    }
    emit contentChanged();
}

// Looks at direct children only and takes the first visible sheet in child order; a hidden one
// does not count.
KrelSheetController* KrelWindowController::visibleSheet() const
{
    for (QObject* child : children()) {
        if (auto* sheet = qobject_cast<KrelSheetController*>(child); sheet && sheet->isVisible())
            return sheet;
    }
    return nullptr;
}

// Gives null when no sheet was shown, which showErrorSheetThen() relies on.
ErrorWindowController* KrelWindowController::showError(const ResultError& error)
{
    // The user stopped it; there is nothing to tell.
    if (error.kind == ResultError::Kind::canceled)
        return nullptr;
    auto* sheet = new ErrorWindowController(error);
    sheet->showSheet(this);
    return sheet;
}

// The callback is run either way: at once when the error was a cancellation, otherwise after the
// sheet has ended. The tab is the connection's context, so a callback still waiting is dropped if
// the tab is destroyed.
void KrelWindowController::showErrorSheetThen(const ResultError& error, std::function<void()> closed)
{
    ErrorWindowController* sheet = showError(error);
    if (!sheet) {
        closed();
        return;
    }
    // Queued: the ended sheet gives the menus and keys back after it says it ended.
    connect(sheet, &KrelSheetController::sheetEnded, this, [closed = std::move(closed)] { closed(); },
            Qt::QueuedConnection);
}

// An action in neither list stays enabled here. "showFetchSheet" is refused both on the manager
// page and for a missing folder, while "bisectStart" is refused only for the missing folder.
bool KrelWindowController::validateUserInterfaceItem(const QString& action) const
{
    if (action.isEmpty())
        return true;
    const RepositoryDocument* document = repositoryDocument();
    if (document && document->isFolderGone())
        return !repositoryOnlyActions.contains(action) && !folderActions.contains(action);
    return !(content_ == Content::repositoryManager && repositoryOnlyActions.contains(action));
}

RevisionDetailsController* KrelWindowController::revisionDetails() const
{
    return revisionDetails_;
}

void KrelWindowController::newWindowForTab()
{
    if (windows_)
        windows_->openNewTab(this);
}

void KrelWindowController::windowDidBecomeMain()
{
    // A tab that is still loading keeps its load; the activation's refresh follows it. A tab that
    // never loaded loads behind a sheet too (the clone sheet of a launch's URL): nothing under the
    // sheet shows its data yet, and it would stay empty until the sheet closes.
    const bool repository = content_ == Content::repository && repositoryController_;
    if (repository && (!visibleSheet() || !repositoryController_->document()->repositoryData()))
        repositoryController_->refreshAllAfterRunning();
    else
        refreshContent();
    // Independent of what the tab shows. The status update is only scheduled here, and only when
    // it is due and the preference does not turn it off.
    RepositoryStatusManager& statusManager = RepositoryStatusManager::shared();
    if (!UserDefaults::standard().value(PreferenceKey::disableAutomaticStatusUpdate) && statusManager.isUpdateDue())
        statusManager.delayedAction().schedule();
}

// Lays out the revision list the first time this tab is chosen with the focus inside it. Later
// choices return early, so the focus stays where the user put it.
void KrelWindowController::tabWasChosen()
{
    if (keysCameBefore_ || content_ != Content::repository || !repositoryController_
        || !isAncestorOf(QApplication::focusWidget()))
        return;
    keysCameBefore_ = true;
    repositoryController_->layoutRevisionList(repositoryController_->isCommitViewHidden());
}

void KrelWindowController::takeKeys()
{
    // Back where they were in this tab, else where its work goes on.
    QWidget* last = focusWidget() ? focusWidget() : keysLeftOn_.data();
    // Forgotten once read, so a later call does not return to a widget from an earlier visit.
    keysLeftOn_ = nullptr;
    // The widget may have been hidden, disabled or moved to another parent since. It could not
    // take the keys then, so they go to the view shown now.
    if (last && isAncestorOf(last) && last->isVisible() && last->isEnabled()) {
        last->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (content_ == Content::repository && repositoryController_)
        repositoryController_->giveKeysToShownView();
    else if (repositoryManagerSidebar_)
        repositoryManagerSidebar_->outlineView()->setFocus(Qt::OtherFocusReason);
}

bool KrelWindowController::leaveKeys()
{
    // Read before takeKeysFrom(), which may move the focus, and stored only when that call reports
    // success. takeKeys() returns to this widget.
    QWidget* focus = QApplication::focusWidget();
    if (!accessibility::takeKeysFrom(this))
        return false;
    keysLeftOn_ = focus;
    return true;
}

void KrelWindowController::closeWindow()
{
    if (closed_)
        return;
    // The answer may come after this function has returned and the tab is gone, hence the guarded
    // pointer. A true result closes the tab right away; otherwise only the callback can.
    QPointer<KrelWindowController> self(this);
    if (nothingRunsOrAsk({this}, QStringLiteral("Closing the tab does not stop the work, but nothing will show how it ends."),
                         QStringLiteral("Close Tab"), [self] {
                             if (self)
                                 self->closeWithoutAsking();
                         }))
        closeWithoutAsking();
}

void KrelWindowController::closeWithoutAsking()
{
    if (closed_)
        return;
    // Set before closing is emitted, so a listener that closes the tab again is turned away by the
    // check above.
    closed_ = true;
    emit closing(this);
    if (auto* window = mainWindow())
        window->removeTab(this);
    hide();
    // The tab lives until control is back in the event loop, so a child widget or signal handler
    // that asked for the closing can still return through it.
    deleteLater();
}

} // namespace krel
