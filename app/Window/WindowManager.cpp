/*
 * Keeps the list of open tabs and decides which window each repository appears in. Folders are
 * read on a worker thread by openModules, and the results come back to showOpened, which picks a
 * tab, or to restoreSession, which rebuilds a workspace's windows. Every tab starts in
 * registerWindow and leaves the list in windowClosing, which also remembers closed repositories so
 * that captureSession can bring them back. Since folders are read in the background, tabs may come
 * and go before a result arrives, so callbacks look them up again or hold them through a QPointer.
 */
#include "Window/WindowManager.h"

#include "Git/Commands/Repository/Repository.h"

#include "Window/KrelWindowController.h"
#include "Window/MainWindow.h"
#include "Window/RunningWorkQuestion.h"
#include "platform/Log.h"
#include "Jobs/OffInterface.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

namespace krel {

namespace {

// A new window never opens exactly over one that is already shown, hiding it. Where the screen
// ends the step comes off the window's size, so the window stays whole on the screen; at most one
// step per shown window.
void stepAwayFrom(MainWindow& window, const std::vector<QPoint>& shownCorners)
{
    constexpr int step = 24;
    // Compares the corner the window really has after setFrame, not the one asked for, so a move
    // held back by the screen's edge still counts as covered.
    const auto covered = [&] { return std::ranges::count(shownCorners, window.placedGeometry().topLeft()) > 0; };
    for (size_t steps = 0; steps < shownCorners.size() && covered(); ++steps) {
        const QRect next = window.placedGeometry().translated(step, step);
        window.setFrame(QRectF(next));
        // The corner is still taken after the move, so the frame is asked for again 24 smaller
        // each way: 800x600 becomes 776x576, which leaves room for the step at the screen's edge.
        if (covered())
            window.setFrame(QRectF(next.adjusted(0, 0, -step, -step)));
    }
}

// What git itself looks for in a git directory.
bool isBareRepository(const QString& path)
{
    const QDir folder(path);
    // All three must be there, and of the right type; a folder that merely holds a file named HEAD
    // does not pass.
    return QFileInfo(folder.filePath(QStringLiteral("HEAD"))).isFile() &&
           QFileInfo(folder.filePath(QStringLiteral("objects"))).isDir() &&
           QFileInfo(folder.filePath(QStringLiteral("refs"))).isDir();
}

using OpenModuleResult = WindowManager::OpenModuleResult;

// Reads the folder on a worker thread: it may sit on a slow or network disk.
OpenModuleResult openModule(const QString& path)
{
    // Tested first so that a folder that is gone gets its own error instead of being reported as
    // no repository.
    if (!QFileInfo(path).isDir())
        return OpenModuleResult(ResultError(ResultError::Kind::gitWorkingDirectoryNotExists, path));
    if (const auto located = krel::GitModule::locate(path)) {
        auto module = git::repository::moduleAt(located->path(), located->gitDirectory(), located->superProjectPath());
        if (!module.ok())
            return OpenModuleResult(std::move(module).error());
        module.value()->settings(); // loaded here so that menus and views never wait for the file
        return OpenModuleResult(std::move(module).value());
    }
    // Reached only when locate found nothing. The test opens nothing; it just picks a message that
    // tells the user why a real git directory is refused.
    if (isBareRepository(path))
        return OpenModuleResult(ResultError(ResultError::Kind::generic,
                                            "'" + path + "' is a bare repository: it has no working tree to show"));
    return OpenModuleResult(ResultError(ResultError::Kind::notARepository, path));
}

// Tabs move only while no sheet or alert waits for an answer: it belongs to the window it was
// shown on. True, after saying so on `asking`, when one waits.
bool refusedWhileAnswerWaits(QWidget* asking, const QString& step)
{
    // Null when no modal widget is open, and then the caller may go on.
    QWidget* waiting = QApplication::activeModalWidget();
    if (!waiting)
        return false;
    // The alert needs a visible window to appear on. Without one the step is still refused, only
    // silently, so callers must not take a missing alert for permission.
    if (asking && asking->isVisible()) {
        auto* alert = new QMessageBox(QMessageBox::Information, QString(), step + QStringLiteral(" waits for an answer."), QMessageBox::Ok,
                                      asking);
        alert->setObjectName(QStringLiteral("answerFirstAlert"));
        // The alert is shown with open(), which returns at once, so no caller is left to delete
        // it: it deletes itself when it closes.
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setWindowModality(Qt::WindowModal);
        const QString title = waiting->windowTitle();
        alert->setInformativeText(title.isEmpty() ? QStringLiteral("A question is open in another window: answer it first.")
                                                  : QStringLiteral("\u201c%1\u201d is open in another window: answer it first.")
                                                        .arg(title));
        alert->open();
    }
    return true;
}

// The state before any session is restored: two workspaces without windows, where -1 means no
// active window, and index 1 makes "Work" the current one.
Session defaultSession()
{
    Session session;
    session.workspaces = {Workspace{QStringLiteral("Home"), {}, -1}, Workspace{QStringLiteral("Work"), {}, -1}};
    session.activeWorkspaceIndex = 1;
    session.lastWindowFrame = Session::defaultLastWindowFrame;
    return session;
}

} // namespace

WindowManager::WindowManager(InterfaceServices services) : session(defaultSession()), services_(std::move(services))
{
}

void WindowManager::open(const QString& path, const GitModulePtr& after)
{
    // Commands ask for a tab and go on: a folder that cannot be opened is told here, on the tab
    // that asked, or nothing at all would happen for the user.
    openRepository(path, after, [this, after](const OpenResult& opened) {
        if (opened.ok())
            return;
        // Looked up by module when the failure arrives, since the tab that asked may have closed
        // during the read. The active tab then takes the error, and with no tab at all nothing is
        // shown.
        KrelWindowController* asking = after ? windowController(*after) : nullptr;
        if (!asking)
            asking = activeWindowController();
        if (asking)
            asking->showError(opened.error());
    });
}

void WindowManager::dropOpening(const QString& path)
{
    // takeOpening removes the entry before the tab closes. If the user has already closed that tab
    // the pointer is null and only the entry goes.
    if (const QPointer<KrelWindowController> tab = takeOpening(path))
        tab->closeWindow();
}

void WindowManager::closeFirstShowing(const QString& path, const QString& shownNext)
{
    const auto showing = [this](const QString& wanted) -> KrelWindowController* {
        for (const ManagedWindow& m : managedWindows_)
            if (m.windowController->gitModule() && m.windowController->gitModule()->path() == wanted)
                return m.windowController;
        return nullptr;
    };
    KrelWindowController* closed = showing(path);
    if (!closed)
        return;
    MainWindow* window = closed->mainWindow();
    KrelWindowController* next = showing(shownNext);
    // Selection moves first, so that `shownNext` is what the user sees once the tab is gone. It is
    // left alone when the closed tab was not the selected one or when the next one sits in another
    // window.
    if (window && next && next->mainWindow() == window && window->selectedWindow() == closed)
        window->selectWindow(next);
    closed->closeWindow();
}

KrelWindowController* WindowManager::activeWindowController() const
{
    // The main window the user was in last, also once they went to a terminal to type `krel`:
    // the first one shown would take work to a window they are not using.
    if (lastActivated_ && lastActivated_->isVisible() && !lastActivated_->isMinimized())
        if (KrelWindowController* selected = lastActivated_->selectedWindow())
            return selected;
    // Without a usable last window, the first visible one that is not minimized answers with its
    // selected tab, in the order the tabs were registered.
    for (const ManagedWindow& m : managedWindows_) {
        MainWindow* group = m.windowController->mainWindow();
        if (group && group->isVisible() && !group->isMinimized() && group->selectedWindow() == m.windowController)
            return m.windowController;
    }
    // With every window hidden or minimized, the first tab's window still answers, so null comes
    // back only when there are no tabs or that window has none to give.
    if (!managedWindows_.empty()) {
        if (MainWindow* group = managedWindows_.front().windowController->mainWindow())
            return group->selectedWindow();
    }
    return nullptr;
}

void WindowManager::noteActivated(MainWindow* window)
{
    lastActivated_ = window;
}

// Reads all paths in one background job and hands `place` one result per path, in the same order;
// restoreSession relies on that to match results with tabs.
void WindowManager::openModules(QStringList paths, std::function<void(std::vector<OpenModuleResult>)> place)
{
    // Counts reads under way. If `place` starts another read the count goes from 1 to 2, falls
    // back to 1 when `place` returns, and openingSettled waits until the second read brings it to
    // 0.
    ++opening_;
    runOffInterface(
        this,
        [paths] {
            std::vector<OpenModuleResult> results;
            results.reserve(paths.size());
            for (const QString& path : paths)
                results.push_back(openModule(path));
            return results;
        },
        [this, place](std::vector<OpenModuleResult> results) {
            place(std::move(results));
            // Settled only now: what `place` opened next is already counted.
            if (--opening_ == 0)
                emit openingSettled();
        });
}

// The new tab is in the list but in no main window yet. The caller must add it to one, and until
// then code that walks the list has to cope with a null mainWindow().
KrelWindowController* WindowManager::registerWindow()
{
    auto* controller = new KrelWindowController(services_, this);
    controller->windowDidLoad();
    auto subscription = connect(controller, &KrelWindowController::closing, this,
                                [this](KrelWindowController* closing) { windowClosing(closing); });
    // The connection is kept with the tab so that windowClosing can cut it when the tab leaves the
    // list.
    managedWindows_.push_back(ManagedWindow{controller, subscription});
    return controller;
}

void WindowManager::windowClosing(KrelWindowController* controller)
{
    MainWindow* group = controller->mainWindow();
    const QRectF frame = group ? group->frame() : session.lastWindowFrame;
    // Only repository tabs the user closes are remembered. Those closed by closeAllWindows are
    // left out, or switching workspaces would make the old one's tabs look like recently closed
    // ones.
    if (!closeAllInProgress_ && controller->content() == KrelWindowController::Content::repository &&
        controller->gitModule()) {
        // True when the tab goes because its whole window does. The window's pointer is then
        // stored as a mark that groups its tabs, while a tab closed by itself gets null.
        const bool wholeWindow = group && group->closingWithSelected();
        closedWindows_.push_back(ClosedWindow{frame, group && group->isFullScreen(), controller->gitModule()->path(),
                                              QDateTime::currentDateTime(), wholeWindow ? group : nullptr,
                                              wholeWindow && group->closingWithSelected() == controller});
    }
    for (auto it = managedWindows_.begin(); it != managedWindows_.end();) {
        if (it->windowController == controller) {
            disconnect(it->closingSubscription);
            it = managedWindows_.erase(it);
        } else {
            ++it;
        }
    }
    // Written for every closing tab, also during closeAllWindows, so code that needs an earlier
    // frame must copy it before closing anything.
    session.lastWindowFrame = frame;
}

// `chosen` means that the user picked the spot: the frame is used as given, without stepping away
// from other windows. Otherwise the window may be shifted before it is shown.
MainWindow* WindowManager::makeMainWindow(KrelWindowController* controller, const QRectF& frame, bool fullscreen, bool chosen)
{
    auto* group = new MainWindow(*this);
    group->setFrame(frame);
    if (chosen) {
        group->addTab(controller);
        group->show();
        return group;
    }
    // Where each shown window was put and where the desktop has it now: a frame taken from either
    // would cover it.
    std::vector<QPoint> shownCorners;
    // The new window cannot count against itself here, as it is not visible and has no tab yet.
    for (const ManagedWindow& m : managedWindows_)
        if (const MainWindow* other = m.windowController->mainWindow(); other && other->isVisible())
            shownCorners.insert(shownCorners.end(), {other->placedGeometry().topLeft(), other->geometry().topLeft()});
    stepAwayFrom(*group, shownCorners);
    group->addTab(controller);
    if (fullscreen)
        group->showFullScreen();
    else
        group->show();
    return group;
}

void WindowManager::bringToFront(KrelWindowController* controller)
{
    // Null is accepted, and so is a tab without a window; restoreSession passes null when no tab
    // was marked as active.
    MainWindow* group = controller ? controller->mainWindow() : nullptr;
    if (!group)
        return;
    group->selectWindow(controller);
    group->show();
    group->raise();
    group->activateWindow();
    // The user turns to it now, before the desktop says it is active.
    noteActivated(group);
}

SheetHost* WindowManager::activeTab() const
{
    return activeWindowController();
}

// Returns a copy, so a caller may close tabs while going through it although each closing changes
// the manager's own list.
std::vector<KrelWindowController*> WindowManager::controllers() const
{
    std::vector<KrelWindowController*> all;
    for (const ManagedWindow& m : managedWindows_)
        all.push_back(m.windowController);
    return all;
}

std::vector<SheetHost*> WindowManager::tabs() const
{
    std::vector<SheetHost*> all;
    for (const ManagedWindow& m : managedWindows_)
        all.push_back(m.windowController);
    return all;
}

KrelWindowController* WindowManager::openNewWindow(std::optional<QRectF> frame)
{
    // Read before the new window exists and is noted as active, so that it opens full screen
    // exactly when the user's current window is.
    KrelWindowController* active = activeWindowController();
    const bool fullscreen = active && active->mainWindow() && active->mainWindow()->isFullScreen();
    KrelWindowController* controller = registerWindow();
    controller->showRepositoryManager();
    // The user turns to the new window, before the desktop says it is active.
    noteActivated(makeMainWindow(controller, frame.value_or(session.lastWindowFrame), fullscreen));
    // A notice restoreSession had no window for is shown here. The exchange empties it in the same
    // step, so it appears once.
    if (unshownRestoreNotice_)
        controller->showError(*std::exchange(unshownRestoreNotice_, std::nullopt));
    return controller;
}

void WindowManager::openNewTab(KrelWindowController* forWindow)
{
    MainWindow* group = forWindow ? forWindow->mainWindow() : nullptr;
    if (!group)
        return;
    // A window gets at most one repository manager from here: an existing one is brought forward
    // instead of adding a second.
    for (KrelWindowController* tab : group->tabWindows()) {
        if (tab->content() == KrelWindowController::Content::repositoryManager) {
            bringToFront(tab);
            return;
        }
    }
    KrelWindowController* controller = registerWindow();
    group->addTab(controller, forWindow);
    controller->showRepositoryManager();
    bringToFront(controller);
}

KrelWindowController* WindowManager::windowController(const krel::GitModule& module) const
{
    for (const ManagedWindow& m : managedWindows_) {
        if (m.windowController->gitModule() && *m.windowController->gitModule() == module)
            return m.windowController;
    }
    return nullptr;
}

// Arguments are captured by value because the callback runs after this method has returned.
// `completion` gets either the tab or the error, and may be empty.
void WindowManager::openRepository(const QString& path, GitModulePtr after, OpenCompletion completion)
{
    openModules({path}, [this, path, after, completion](std::vector<OpenModuleResult> results) {
        // Taken before the outcome is known, so that neither success nor failure leaves an entry
        // behind. It is null when no placeholder was shown or the user closed it meanwhile.
        const QPointer<KrelWindowController> opening = takeOpening(path);
        const OpenModuleResult& opened = results.front();
        if (!opened.ok()) {
            logError(opened.error().description());
            if (opening)
                opening->closeWindow();
            if (completion)
                completion(OpenResult(opened.error()));
            return;
        }
        showOpened(opened.value(), after, completion, opening);
    });
}

void WindowManager::openRequestedFolder(const QString& path, OpenCompletion completion)
{
    openRepository(path, nullptr, [this, path, completion](const OpenResult& opened) {
        // The active tab is looked up at the time of failure, and the failure is shown before
        // `completion` hears of it.
        if (!opened.ok() && services_.showOpenFailure)
            services_.showOpenFailure(activeWindowController(), path, opened.error());
        if (completion)
            completion(opened);
    });
}

// Adds a placeholder tab to stand in while the folder is read. `path` must be the very string
// given to openRepository, since takeOpening finds the tab by it.
void WindowManager::showOpening(const QString& path, const GitModulePtr& after)
{
    // One live placeholder per path is enough. An entry whose tab is gone has a null pointer, does
    // not stop here, and is overwritten below.
    if (const auto found = openingTabs_.find(path); found != openingTabs_.end() && found->second)
        return;
    for (const ManagedWindow& m : managedWindows_)
        if (m.windowController->gitModule() && m.windowController->gitModule()->path() == path)
            return;
    KrelWindowController* afterController = after ? windowController(*after) : nullptr;
    if (!afterController || !afterController->mainWindow())
        return;
    KrelWindowController* tab = registerWindow();
    afterController->mainWindow()->addTab(tab, afterController);
    // Only the last part of the path is shown: "/work/demo" gives "demo".
    tab->showOpening(QFileInfo(path).fileName());
    bringToFront(tab);
    openingTabs_[path] = tab;
}

QPointer<KrelWindowController> WindowManager::takeOpening(const QString& path)
{
    const auto found = openingTabs_.find(path);
    if (found == openingTabs_.end())
        return nullptr;
    // Copied before the erase, which destroys the map's own pointer.
    const QPointer<KrelWindowController> tab = found->second;
    openingTabs_.erase(found);
    return tab;
}

void WindowManager::showRepositoryNear(KrelWindowController* window, const GitModulePtr& module)
{
    showOpened(module, nullptr, {}, nullptr, window);
}

// Picks the tab in a fixed order: one that already shows the module, the placeholder, beside
// `near`, beside `after`, in the active window, and last a new window. The first that applies sets
// `chosen`, and later steps then do nothing.
void WindowManager::showOpened(const GitModulePtr& module, const GitModulePtr& after, const OpenCompletion& completion,
                               KrelWindowController* opening, KrelWindowController* near)
{
    KrelWindowController* chosen = windowController(*module);
    // The repository already has a tab, so the placeholder gives way and the repository is not
    // shown twice.
    if (opening && chosen) {
        opening->closeWithoutAsking();
    } else if (opening) {
        chosen = opening;
        chosen->showRepository(module, true);
    }
    // Beside `beside`: in its place when it is a repository manager (or, with `anyManager`, in its
    // window's), else in a new tab after it.
    const auto placeBeside = [&](KrelWindowController* beside, bool anyManager) {
        MainWindow* group = beside ? beside->mainWindow() : nullptr;
        if (chosen || !group)
            return;
        // With `anyManager` a window with the tabs A, manager, B reuses the manager even when A is
        // selected. Without it only `beside` itself may be replaced, and otherwise a new tab
        // follows it.
        for (KrelWindowController* tab : group->tabWindows())
            if (!chosen && tab->content() == KrelWindowController::Content::repositoryManager &&
                (anyManager || tab == beside))
                chosen = tab;
        if (!chosen) {
            chosen = registerWindow();
            group->addTab(chosen, beside);
        }
        chosen->showRepository(module, true);
    };
    placeBeside(near, false);
    placeBeside(after ? windowController(*after) : nullptr, false);
    // Then the main window the user is in.
    placeBeside(activeWindowController(), true);
    if (!chosen) {
        chosen = registerWindow();
        chosen->showRepository(module, true);
        makeMainWindow(chosen, session.lastWindowFrame, false);
    }
    bringToFront(chosen);
    // A repository-manager tab of its window gives way once a repository is open; another
    // window, which the user may be about to use, keeps its own.
    for (const ManagedWindow& m : managedWindows_) {
        if (m.windowController->content() == KrelWindowController::Content::repositoryManager &&
            m.windowController->mainWindow() == chosen->mainWindow()) {
            m.windowController->closeWithoutAsking();
            // Closing the tab makes windowClosing erase it from the list this loop walks, so going
            // on would use an invalid iterator. Only one manager tab is closed per opening.
            break;
        }
    }
    if (completion)
        completion(OpenResult(chosen));
}

// Returns `given` with its active workspace replaced by what is open now; other workspaces are
// untouched. `activeWorkspaceIndex` must be valid. Calling this has an effect when no tab is open:
// it uses up the remembered closed windows.
Session WindowManager::captureSession(const Session& given)
{
    QList<Window> windows;
    int activeWindowIndex = -1;
    QRectF frame = Session::defaultLastWindowFrame;
    if (managedWindows_.empty()) {
        if (auto closed = closedWindowsSession(given))
            return *closed;
    } else {
        QSet<MainWindow*> collected;
        for (const ManagedWindow& m : managedWindows_) {
            KrelWindowController* controller = m.windowController;
            MainWindow* group = controller->mainWindow();
            // The list holds tabs, so each window is taken at its first repository tab and skipped
            // after that. A window with nothing but a repository manager is not saved.
            if (!group || controller->content() != KrelWindowController::Content::repository ||
                !controller->gitModule() || collected.contains(group))
                continue;
            collected.insert(group);
            Window window;
            window.frame = group->frame();
            window.isFullScreen = group->isFullScreen();
            window.activeTabIndex = 0;
            for (KrelWindowController* tab : group->tabWindows()) {
                if (tab->content() != KrelWindowController::Content::repository || !tab->gitModule())
                    continue;
                // Counts saved tabs, not shown ones: for manager, A, B with B selected, only A is
                // saved when B is reached, so the index is 1 and not 2. A selected manager leaves
                // it at 0.
                if (tab == group->selectedWindow())
                    window.activeTabIndex = int(window.tabs.size());
                window.tabs.append(tab->gitModule()->path());
            }
            // The index is the window's place in the saved list, taken before it is appended. It
            // stays -1 when none of the saved windows is active, for instance while another
            // application is.
            if (group->isActiveWindow())
                activeWindowIndex = int(windows.size());
            frame = window.frame;
            windows.append(window);
        }
    }
    Session session = given;
    Workspace& workspace = session.workspaces[session.activeWorkspaceIndex];
    workspace.windows = windows;
    workspace.activeWindowIndex = activeWindowIndex;
    session.lastWindowFrame = frame;
    return session;
}

// Rebuilds what was open from tabs closed almost together, for a user who closed the windows
// before quitting. Returns nothing when fewer than two qualify, so a single repository closed last
// leaves the workspace empty.
std::optional<Session> WindowManager::closedWindowsSession(const Session& given)
{
    if (closedWindows_.empty())
        return std::nullopt;
    const QDateTime newestTime = closedWindows_.back().closeTime;
    std::vector<ClosedWindow> taken;
    // Each time is measured against the newest, not its neighbour: closings at 0, 1.5 and 3
    // seconds keep the last two, since 1.5 is within 2 seconds of 3 and 0 is not.
    for (const ClosedWindow& closed : closedWindows_)
        if (std::abs(closed.closeTime.msecsTo(newestTime)) < 2000)
            taken.push_back(closed);
    // Emptied even when nothing is returned below, so that old closings do not turn up in a later
    // capture.
    closedWindows_.clear();
    if (taken.size() < 2)
        return std::nullopt;
    // A window closed whole comes back as it was, in its frame with its tabs in order; tabs closed
    // one by one come back together in one window, the last closed first.
    QList<Window> windows;
    std::vector<const void*> windowOf;
    std::optional<qsizetype> singlesAt;
    for (const ClosedWindow& closed : taken) {
        // `windowOf` runs parallel to `windows`, and an index equal to its size means a new entry.
        // For A and B from one window, then C and D closed singly: A creates entry 0, B joins it,
        // C creates entry 1, and D joins that one through `singlesAt`.
        qsizetype at = closed.window ? qsizetype(std::ranges::find(windowOf, closed.window) - windowOf.begin())
                                     : singlesAt.value_or(qsizetype(windowOf.size()));
        if (at == qsizetype(windowOf.size())) {
            if (!closed.window)
                singlesAt = at;
            windowOf.push_back(closed.window);
            windows.append(Window{closed.frame, closed.isFullScreen, {}, 0});
        }
        Window& window = windows[at];
        if (closed.window) {
            if (closed.wasSelected)
                window.activeTabIndex = int(window.tabs.size());
            window.tabs.append(closed.path);
        } else {
            // Each later single overwrites the frame, so the last one closed decides it.
            // Prepending puts that tab at index 0, which is also the active index: C then D gives
            // D, C with D selected.
            window.frame = closed.frame;
            window.isFullScreen = closed.isFullScreen;
            window.tabs.prepend(closed.path);
        }
    }
    Session session = given;
    Workspace& workspace = session.workspaces[session.activeWorkspaceIndex];
    workspace.windows = windows;
    workspace.activeWindowIndex = int(windows.size()) - 1;
    session.lastWindowFrame = taken.back().frame;
    return session;
}

void WindowManager::switchWorkspace(int index, RestoreCompletion completion)
{
    // Nothing changes and `completion` is not called, here and in the repeated test below; it runs
    // only after a real switch.
    if (index == session.activeWorkspaceIndex)
        return;
    const auto switchNow = [this, index, completion] {
        // The session may have changed while the user was asked.
        if (index == session.activeWorkspaceIndex || index < 0 || index >= session.workspaces.size())
            return;
        // Must come before restoreSession, which closes the windows this reads.
        const Session captured = captureSession(session);
        KrelWindowController* active = activeWindowController();
        MainWindow* activeGroup = active ? active->mainWindow() : nullptr;
        // Kept in its own variable because closing the windows overwrites session.lastWindowFrame,
        // and the fallback window below needs the frame the user was in.
        const std::optional<QRectF> frame = activeGroup ? std::optional(activeGroup->frame()) : std::nullopt;
        session = captured;
        session.activeWorkspaceIndex = index;
        session.lastWindowFrame = frame.value_or(Session::defaultLastWindowFrame);
        session.save();
        // Each window comes back in its own frame; a workspace with none opens one where the user was.
        restoreSession(session, std::nullopt, std::nullopt, [this, frame, completion](bool anyWindow) {
            // Also where a notice about tabs that failed to reopen gets shown, as openNewWindow
            // picks it up.
            if (!anyWindow)
                openNewWindow(frame);
            if (completion)
                completion(true);
        });
    };
    // True means the switch can happen now. Otherwise the question holds `switchNow` and the
    // answer decides, which is why it checks the index again.
    if (nothingRunsOrAsk(controllers(), QStringLiteral("Switching the workspace closes its windows: the work goes on, but "
                                                       "nothing will show how it ends."),
                         QStringLiteral("Switch Workspace"), switchNow))
        switchNow();
}

void WindowManager::closeAllWindows()
{
    closeAllInProgress_ = true;
    std::vector<KrelWindowController*> controllers;
    // A separate list is needed because each closing erases its tab from managedWindows_.
    for (const ManagedWindow& m : managedWindows_)
        controllers.push_back(m.windowController);
    for (KrelWindowController* controller : controllers)
        controller->closeWithoutAsking();
    closeAllInProgress_ = false;
}

void WindowManager::restoreSession(const Session& restored, std::optional<QRectF> frame,
                                   std::optional<bool> fullscreen, RestoreCompletion completion)
{
    closeAllWindows();
    // A copy, since the callback reads it after this method has returned. value() gives an empty
    // workspace when the index is out of range, and then nothing is reopened.
    const Workspace workspace = restored.workspaces.value(restored.activeWorkspaceIndex);
    QStringList tabCounts;
    QStringList paths;
    for (const Window& window : workspace.windows) {
        tabCounts.append(QString::number(window.tabs.size()));
        // All windows' tabs go into one flat list to be read together: windows A, B and C alone
        // become A, B, C, and `next` below walks the results in the same order.
        paths.append(window.tabs);
    }
    logInfo(QStringLiteral("Restore workspace '") + workspace.name + QStringLiteral("' with ") +
            QString::number(workspace.windows.size()) + QStringLiteral(" windows and ") +
            tabCounts.join(QStringLiteral(", ")) + QStringLiteral(" tabs"));
    session = restored;

    openModules(paths, [this, workspace, frame, fullscreen, completion](std::vector<OpenModuleResult> results) {
        KrelWindowController* toMakeKey = nullptr;
        QStringList notReopened;
        size_t next = 0;
        for (int windowIndex = 0; windowIndex < workspace.windows.size(); ++windowIndex) {
            const Window& window = workspace.windows[windowIndex];
            const bool full = fullscreen.value_or(window.isFullScreen);
            MainWindow* group = nullptr;
            KrelWindowController* previous = nullptr;
            for (int tabIndex = 0; tabIndex < window.tabs.size(); ++tabIndex) {
                // Advances for failed tabs too; if it did not, every later tab would get its
                // neighbour's repository.
                const OpenModuleResult& opened = results[next++];
                if (!opened.ok()) {
                    logError(opened.error().description());
                    notReopened.append(opened.error().description());
                    continue;
                }
                KrelWindowController* controller = registerWindow();
                controller->showRepository(opened.value(), false);
                if (!group) {
                    // Opened normal size even for a full-screen window; that is applied further
                    // down, once the active tab is selected.
                    group = makeMainWindow(controller, frame.value_or(window.frame), false);
                } else {
                    // Placed after the previous reopened tab, which keeps the saved order when one
                    // between them failed.
                    group->addTab(controller, previous);
                }
                previous = controller;
                // `tabIndex` counts saved tabs, including failed ones, so it matches the saved
                // index.
                if (tabIndex == window.activeTabIndex) {
                    group->selectWindow(controller);
                    if (windowIndex == workspace.activeWindowIndex)
                        toMakeKey = controller;
                    if (full)
                        group->showFullScreen();
                }
            }
        }
        bringToFront(toMakeKey);
        // A tab that silently went missing would leave the user wondering where it went.
        if (!notReopened.isEmpty()) {
            const ResultError notice(ResultError::Kind::generic,
                                     QStringLiteral("Some tabs could not be reopened:\n\n") + notReopened.join(u'\n'));
            if (KrelWindowController* shown = activeWindowController())
                shown->showError(notice);
            else
                unshownRestoreNotice_ = notice;
        }
        // Runs after the notice is stored, because a window that `completion` opens is what shows
        // it. The reset afterwards keeps an unused notice from appearing on some later window.
        if (completion)
            completion(!managedWindows_.empty());
        unshownRestoreNotice_.reset();
    });
}

std::vector<MainWindow*> WindowManager::mainWindows() const
{
    std::vector<MainWindow*> windows;
    // Several tabs share a window, so each window is added once, at its first registered tab.
    for (const ManagedWindow& m : managedWindows_)
        if (MainWindow* window = m.windowController->mainWindow(); window && std::ranges::count(windows, window) == 0)
            windows.push_back(window);
    return windows;
}

void WindowManager::moveTab(KrelWindowController* tab, MainWindow* into, std::optional<int> index)
{
    MainWindow* from = tab ? tab->mainWindow() : nullptr;
    if (!from || !into || from == into || refusedWhileAnswerWaits(into, QStringLiteral("Moving the tab")))
        return;
    // Read before the tab is added, which may change the selection. Without an index the tab goes
    // right after the one the user was looking at.
    KrelWindowController* after = into->selectedWindow();
    from->removeTab(tab);
    if (index)
        into->insertTab(*index, tab);
    else
        into->addTab(tab, after);
    bringToFront(tab);
}

void WindowManager::moveTabToNewWindow(KrelWindowController* tab, std::optional<QPoint> topLeft)
{
    MainWindow* from = tab ? tab->mainWindow() : nullptr;
    // A window's only tab is left where it is, since moving it would just trade one window for
    // another.
    if (!from || from->tabWindows().size() < 2 || refusedWhileAnswerWaits(from, QStringLiteral("Move Tab to New Window")))
        return;
    QRect frame = from->geometry();
    if (topLeft) {
        // Where the tab was let go, smaller where the screen ends there: moved back, it would
        // open over the window it left.
        frame.moveTopLeft(*topLeft);
        if (const QScreen* screen = QGuiApplication::screenAt(*topLeft)) {
            const QRect room = screen->availableGeometry();
            // right() and bottom() are the last pixels inside, hence the + 1. A 1000x800 window
            // dropped at (1500, 200) on a 1920x1080 area has 420x880 left: it is cut to 420x800,
            // then widened to 500x800, as neither side may fall below half.
            frame.setSize(frame.size().boundedTo(QSize(room.right() + 1 - frame.left(), room.bottom() + 1 - frame.top()))
                              .expandedTo(frame.size() / 2));
        }
    }
    from->removeTab(tab);
    // Without a drop point the frame equals that of the window it left, so `chosen` is false and
    // makeMainWindow steps it aside.
    makeMainWindow(tab, QRectF(frame), false, topLeft.has_value());
    bringToFront(tab);
}

void WindowManager::mergeAllWindows(MainWindow* into)
{
    if (!into || refusedWhileAnswerWaits(into, QStringLiteral("Merge All Windows")))
        return;
    // Remembered before tabs are added, so that the user ends on the tab they started from.
    KrelWindowController* selected = into->selectedWindow();
    for (MainWindow* window : mainWindows()) {
        if (window == into)
            continue;
        for (KrelWindowController* tab : window->tabWindows()) {
            window->removeTab(tab);
            into->addTab(tab);
        }
    }
    bringToFront(selected);
}

} // namespace krel
