/*
 * Carries the application from launch to quit: it migrates preferences, restores the session,
 * opens what a launch or a later request names, fills the changing menus and saves the session at
 * the end. applicationWillFinishLaunching has to run before applicationDidFinishLaunching, which
 * reads the migrated theme. Opening is asynchronous, so results travel through callbacks, and
 * requests that come too early wait in members until the launch is over. A quit arrives as an
 * event in the application-wide filter, which may hold it back and let it be requested again
 * before terminate() ends the event loops.
 */
#include "Window/AppDelegate.h"

#include "Window/RunningWorkQuestion.h"
#include "platform/LauncherAnswer.h"
#include "platform/PackageInstall.h"
#include "Widgets/Accessibility/AccessibleRoles.h"

#include "About/AboutController.h"
#include "Commands/Custom/CustomCommandMenuItems.h"
#include "FirstRun/WelcomeWindowController.h"
#include "InteractiveRebase/RebaseInteractiveController.h"
#include "Merger/SideBySideMergeController.h"
#include "Commands/CommandSupport.h"
#include "Commands/Flow/GitFlow.h"
#include "Commands/CommandSupport.h"
#include "Commands/Lfs/LfsFetch.h"
#include "Commands/Lfs/LfsInit.h"
#include "Commands/Lfs/LfsPrune.h"
#include "Commands/Lfs/LfsPull.h"
#include "Commands/Lfs/Status/LfsStatus.h"
#include "Commands/Lfs/LfsTrack.h"
#include "Commands/Clone/ShowCloneSheetCommand.h"
#include "RepositoryManager/MissingRepositoryAlert.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "RevisionList/RevisionsDataSource.h"

#include "Window/EditMenu.h"
#include "Window/KrelCliRequest.h"
#include "Window/KrelWindowController.h"
#include "Window/MainWindow.h"
#include "Appearance/Theme.h"
#include "Window/WindowManager.h"
#include "Git/Repository/DraftSaves.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "Jobs/CredentialRedactor.h"
#include "Widgets/Menus/ClearMenu.h"
#include "Widgets/Menus/KeyboardContextMenu.h"
#include "Window/Launch/LaunchArguments.h"
#include "Window/Session/Session.h"
#include "platform/Consts.h"
#include "platform/DesktopApplications.h"
#include "platform/Log.h"
#include "platform/LogSetup.h"
#include "platform/UserDefaults.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QStyle>
#include <QTimer>

#include <chrono>

namespace krel {

namespace {

// Set by the first delegate constructed and cleared by that one's destructor. instance()
// dereferences it unchecked, so it may be called only while that delegate lives.
AppDelegate* runningDelegate = nullptr;

// A first run: the user has opened no repository and set no folder of them.
bool knowsNoRepository()
{
    const RepositoryList& list = RepositoryList::shared();
    return list.sourceDirs().isEmpty() && list.repositories().isEmpty();
}

QString gitInstanceText(const GitInstanceType& instance)
{
    switch (instance.kind) {
    case GitInstanceType::Kind::Local:
        return QStringLiteral("internal");
    case GitInstanceType::Kind::System:
        return QStringLiteral("system");
    case GitInstanceType::Kind::Brew:
        return QStringLiteral("brew");
    case GitInstanceType::Kind::Custom:
        return instance.customPath;
    }
    return {};
}

// Twenty-one frames for the start banner; the values always go in the same places.
QString bannerPicture(int index)
{
    // The index must stay within 0 to 20, which is why welcome() draws from bounded(21).
    static const char* const borders[21] = {"=", "-", "*", "#", "~", "+", ":", ".", "o", "x", "%",
                                            "<>", "/\\", "-=", "*.", "~-", "#=", "+-", "o-", ":.", "=-="};
    // Cutting after repeating gives borders of one, two or three characters the same width: "<>"
    // repeated 60 times is 120 characters, cut to 60.
    const QString border = QString::fromLatin1(borders[index]).repeated(60).left(60);
    return QStringLiteral("\n") + border + QStringLiteral("\n   Krel %1\n   Git: %2\n   Update Channel: %3\n\n   %4\n") +
           border;
}

} // namespace

AppDelegate::AppDelegate(UserDefaults& userDefaults, WindowManager& windows)
    : userDefaults_(userDefaults)
    , windows_(windows)
{
    if (!runningDelegate)
        runningDelegate = this;
    // The menu reads its entries through this function rather than from the list itself. A
    // repository without an alias gets an empty string here, which updateOpenRecentMenu takes as
    // the sign to show the folder's name.
    recentRepositories_ = [](int count) {
        QList<RecentRepository> recent;
        for (const RepositoryEntry& entry : RepositoryList::shared().recentRepositories(count))
            recent.append(RecentRepository{entry.alias.value_or(QString()), entry.path});
        return recent;
    };
    // A filter on the application object sees the events of the other objects in the GUI thread
    // too. eventFilter relies on that for the keys pressed in any window and for the Quit event.
    if (qApp)
        qApp->installEventFilter(this);
}

AppDelegate::~AppDelegate()
{
    // A second delegate that never became the running one must not clear the pointer of the first.
    if (runningDelegate == this)
        runningDelegate = nullptr;
}

AppDelegate& AppDelegate::instance()
{
    return *runningDelegate;
}

void AppDelegate::applicationWillFinishLaunching()
{
    userDefaults_.set(PreferenceKey::quitAlwaysKeepsWindows, true);
    // The registered defaults are the fallbacks of PreferenceKey: nothing to register.
    if (!userDefaults_.value(PreferenceKey::migratedToKrel2_15)) {
        // Runs once: the old numeric appearance becomes a theme name, 1 giving "dark" and any
        // other value "system". The flag is written last, so a migration cut short starts again at
        // the next launch.
        const bool dark = userDefaults_.value(PreferenceKey::appearance) == 1;
        userDefaults_.set(PreferenceKey::theme, dark ? QStringLiteral("dark") : QStringLiteral("system"));
        userDefaults_.set(PreferenceKey::fetchAllTags, userDefaults_.value(PreferenceKey::fetchSheetFetchAllTags));
        userDefaults_.set(PreferenceKey::migratedToKrel2_15, true);
    }
    if (!userDefaults_.value(PreferenceKey::migratedToKrel2_41)) {
        // Raises a smaller limit and keeps a larger one: 20000 becomes 100000, while 250000 stays
        // as it is.
        userDefaults_.set(PreferenceKey::maxCommitCount,
                          std::max(userDefaults_.value(PreferenceKey::maxCommitCount), 100000));
        userDefaults_.set(PreferenceKey::migratedToKrel2_41, true);
    }
}

QString AppDelegate::welcome(UserDefaults& userDefaults)
{
    const QString channel =
        updateChannel(userDefaults, QCoreApplication::applicationDirPath()) == 1 ? QStringLiteral("stable")
                                                                         : QStringLiteral("develop");
    const int picture = int(QRandomGenerator::global()->bounded(21));
    // One arg() call fills all four places in a single pass, so a percent sign inside a custom git
    // path is not taken for another place marker.
    return bannerPicture(picture).arg(QCoreApplication::applicationVersion(), gitInstanceText(userDefaults.gitInstance()),
                                      channel, Consts::websiteUrl().toString());
}

void AppDelegate::applicationDidFinishLaunching(const QStringList& arguments, const QString& workingDirectory)
{
    // Logging is configured before the banner is written, and the palette is set before the first
    // window appears.
    configureLogging(Logger::instance());
    applyAppearance(userDefaults_.value(PreferenceKey::theme));
    logInfo(welcome(userDefaults_));
    QString sessionProblem;
    // A problem with reading the session is only remembered here, since no window exists yet to
    // show it on. The closure below reports it once there is one.
    const std::optional<Session> session = Session::read(&sessionProblem);
    // Restoring the session replaces the windows, so what the launch names opens after it.
    auto afterSession = [this, arguments, workingDirectory, sessionProblem] {
        // Both values are taken before the command line is handled, since that may open windows
        // and add repositories, which would hide that this was a first run.
        const bool noWindow = windows_.managedWindows().empty();
        const bool firstRun = noWindow && knowsNoRepository();
        // A first start on a repository shows that repository alone; the first-run window comes
        // when the launch opened nothing, rather than over the window the user asked for.
        handleCommandLine(arguments, workingDirectory, [this, firstRun](const QString& failure) {
            // Called once with the failures joined by newlines, or with an empty string when
            // everything opened. The window check is made at this point, not before, so it counts
            // what the launch has opened in the meantime.
            LauncherAnswer::send(failure);
            if (firstRun && windows_.managedWindows().empty())
                showWelcomeWindow();
        });
        // Comes after handleCommandLine because a clone URL among the arguments is kept in
        // pendingCloneUrl_ when there is no window, and openMainWindow takes it from there. On a
        // first run the URL stays until welcomeCompleted opens the main window.
        if (noWindow && !firstRun)
            openMainWindow();
        // Otherwise the user would only find the windows of before missing.
        if (KrelWindowController* shown = windows_.activeWindowController();
            shown && !sessionProblem.isEmpty())
            shown->showError(ResultError(ResultError::Kind::generic, sessionProblem));
        launched_ = true;
        // The queue is emptied before the requests run, in the order they came. With launched_
        // already set, a request that calls whenLaunched again runs at once instead of changing
        // the list being walked.
        for (const auto& request : std::exchange(requestsBeforeLaunch_, {}))
            request();
    };
    if (session) {
        // The launch goes on whether or not the restore succeeded, as the closure ignores the
        // result; afterSession then looks at the windows that are really there.
        windows_.restoreSession(*session, std::nullopt, std::nullopt,
                                               [afterSession](bool) { afterSession(); });
        return;
    }
    afterSession();
}

// Runs the request at once when the launch is over, or queues it until the session's windows are
// placed, so that a restore cannot replace what the request opened.
void AppDelegate::whenLaunched(std::function<void()> request)
{
    if (launched_)
        request();
    else
        requestsBeforeLaunch_.push_back(std::move(request));
}

void AppDelegate::openMainWindow()
{
    KrelWindowController* window = windows_.openNewWindow();
    // The URL is taken out only when a window opened. If none did, it stays for the next call, and
    // once taken it cannot start a second clone sheet.
    if (window && pendingCloneUrl_)
        ShowCloneSheetCommand::execute(window, std::exchange(pendingCloneUrl_, std::nullopt));
}

WelcomeWindowController* AppDelegate::welcomeWindowController() const
{
    return welcomeWindowController_;
}

void AppDelegate::showWelcomeWindow()
{
    // A welcome window that is still around is replaced by a fresh one, not shown again.
    if (welcomeWindowController_)
        welcomeWindowController_->deleteLater();
    auto* welcome = new WelcomeWindowController(userDefaults_, RepositoryList::shared());
    welcome->setAttribute(Qt::WA_DeleteOnClose);
    connect(welcome, &WelcomeWindowController::welcomeCompleted, this, &AppDelegate::welcomeCompleted);
    welcomeWindowController_ = welcome;
    welcome->show();
    welcome->raise();
    welcome->activateWindow();
}

void AppDelegate::welcomeCompleted()
{
    if (welcomeWindowController_)
        welcomeWindowController_->close();
    welcomeWindowController_ = nullptr;
    // The welcome window is closed and forgotten first; the main window then picks up a clone URL
    // that came with the launch.
    openMainWindow();
}

// Returns whether the arguments named something to open, be it a folder, a file URL or a launcher
// request. Clone URLs do not count, so a caller still brings a window forward for them. The answer
// is given in either case, possibly after this method has returned.
bool AppDelegate::handleCommandLine(const QStringList& arguments, const QString& workingDirectory, Answer answer,
                                    FailuresTold told)
{
    // The first argument is the program itself, so fewer than two means that nothing was asked
    // for.
    if (arguments.size() < 2) {
        if (answer)
            answer({});
        return false;
    }
    logInfo(QStringLiteral("Command line arguments: '") + CredentialRedactor::redact(arguments.join(QStringLiteral(", "))) +
            u'\'');
    const LaunchArguments parsed = LaunchArguments::parse(arguments.mid(1), workingDirectory);
    for (const QString& url : parsed.urlEvents)
        handleUrlEvent(url);
    // Each part answers once; the launch gets every failure together.
    struct Pending {
        int parts = 0;
        QStringList failures;
        Answer answer;
    };
    // The extra part stands for the folders, which answer once together, even when there are none.
    // Two file URLs and one launcher request make 2 + 1 + 1 = 4 parts. As openFiles answers on a
    // later turn of the event loop, the count cannot reach zero while the loops below are still
    // handing out work.
    auto pending = std::make_shared<Pending>(Pending{int(parsed.launcherRequests.size() + parsed.fileUrls.size()) + 1, {},
                                                     std::move(answer)});
    const auto partDone = [pending](const QString& failure) {
        if (!failure.isEmpty())
            pending->failures.append(failure);
        // The shared state lives as long as some part still holds this closure. The last part to
        // report sends the answer, whatever order they finish in.
        if (--pending->parts == 0 && pending->answer)
            pending->answer(pending->failures.join(u'\n'));
    };
    for (const QString& request : parsed.launcherRequests)
        KrelCliRequest::execute(windows_, request, partDone);
    for (const QUrl& url : parsed.fileUrls)
        openRequested(url.path(), told, [partDone](const WindowManager::OpenResult& opened) {
            partDone(opened.ok() ? QString() : opened.error().description());
        });
    openFiles(parsed.folders, partDone, told);
    return !parsed.folders.isEmpty() || !parsed.fileUrls.isEmpty() || !parsed.launcherRequests.isEmpty();
}

void AppDelegate::handleOpenRequest(const QString& workingDirectory, const QStringList& arguments, Answer answer,
                                    FailuresTold told)
{
    // The answer goes to handleCommandLine alone, which gives it on both paths; what follows only
    // decides which window the user sees.
    if (handleCommandLine(arguments, workingDirectory, answer, told))
        return; // the opened repository comes forward by itself
    if (windows_.managedWindows().empty()) {
        applicationShouldOpenUntitledFile(true);
    } else if (auto* active = windows_.activeWindowController(); active && active->mainWindow()) {
        active->mainWindow()->raise();
        active->mainWindow()->activateWindow();
    }
}

// Turns a custom-scheme URL into a clone request. A URL that holds none is dropped after being
// logged, and the logged text goes through the redactor because a clone URL can carry a password.
void AppDelegate::handleUrlEvent(const QString& url)
{
    if (url.isEmpty()) {
        logError(QStringLiteral("Received invalid custom URL."));
        return;
    }
    logInfo(QStringLiteral("Received URL from custom scheme: ") + CredentialRedactor::redact(url));
    const std::optional<QString> repository = LaunchArguments::cloneUrl(url);
    if (!repository)
        return;
    // It would reach git as an option.
    if (repository->startsWith(u'-')) {
        logWarning(QStringLiteral("Dropped the clone URL '") + CredentialRedactor::redact(*repository) +
                   QStringLiteral("': it starts with '-'"));
        return;
    }
    logInfo(QStringLiteral("Clone requested for '") + CredentialRedactor::redact(*repository) + QStringLiteral("'"));
    // The sheet needs a window to sit on. Without one the URL waits in pendingCloneUrl_, where a
    // later URL overwrites an earlier one.
    if (KrelWindowController* window = windows_.activeWindowController())
        ShowCloneSheetCommand::execute(window, *repository);
    else
        pendingCloneUrl_ = *repository; // a launch's request, before its first window
}

void AppDelegate::openFiles(const QStringList& paths, Answer answer, FailuresTold told)
{
    for (const QString& path : paths)
        logInfo(QStringLiteral("Open file: ") + path);
    // Puts the opening off until control is back in the event loop, so that
    // applicationDidFinishLaunching can first open its main window. An empty list takes the same
    // way and still answers.
    QTimer::singleShot(0, this, [this, paths, answer, told] { openInOrder(paths, {}, answer, told); });
}

// Both branches report the result through the completion; the caller's choice of who tells the
// failures decides which of the window manager's two entries is used.
void AppDelegate::openRequested(const QString& path, FailuresTold told, WindowManager::OpenCompletion completion)
{
    if (told == FailuresTold::byLaunch)
        windows_.openRepository(path, nullptr, std::move(completion));
    else
        windows_.openRequestedFolder(path, std::move(completion));
}

// Opens the first path and calls itself with the rest from the completion. For a and b, b starts
// when a has reported, and a third call with no paths left gives the answer. Paths and failures
// travel in the closures, not in members, so two runs under way at once do not mix.
void AppDelegate::openInOrder(QStringList paths, QStringList failures, Answer answer, FailuresTold told)
{
    if (paths.isEmpty()) {
        if (answer)
            answer(failures.join(u'\n'));
        return;
    }
    // Each opens off the GUI thread; the next starts once the last is placed, so tabs keep the order.
    const QString path = paths.takeFirst();
    openRequested(path, told, [this, paths, failures, answer, told](const WindowManager::OpenResult& opened) mutable {
        // A failure is noted and the remaining paths are still opened.
        if (!opened.ok())
            failures.append(opened.error().description());
        openInOrder(paths, failures, answer, told);
    });
}

void AppDelegate::applyAppearance(const std::optional<QString>& theme)
{
    // Only "light" and "dark" set a palette of their own. No value, "system" or an unknown name
    // ends in the last branch.
    if (theme == QLatin1String("light")) {
        QApplication::setPalette(QApplication::style()->standardPalette());
    } else if (theme == QLatin1String("dark")) {
        const QColor window(45, 45, 48), base(30, 30, 32), text(230, 230, 230), disabled(130, 130, 130);
        // The bevels' light, mid, dark and shadow follow from the button: the defaults are a light theme's.
        QPalette dark(window, window);
        dark.setColor(QPalette::WindowText, text);
        dark.setColor(QPalette::Base, base);
        dark.setColor(QPalette::AlternateBase, window);
        dark.setColor(QPalette::Text, text);
        dark.setColor(QPalette::Button, window);
        dark.setColor(QPalette::ButtonText, text);
        dark.setColor(QPalette::ToolTipBase, base);
        dark.setColor(QPalette::ToolTipText, text);
        dark.setColor(QPalette::PlaceholderText, disabled);
        dark.setColor(QPalette::Highlight, QColor(38, 110, 200));
        dark.setColor(QPalette::HighlightedText, Qt::white);
        dark.setColor(QPalette::Link, QColor(90, 160, 255));
        // Has to follow the calls above: setColor without a group writes the role for all groups,
        // and would overwrite these disabled colours.
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(QPalette::Disabled, role, disabled);
        QApplication::setPalette(dark);
    } else {
        QApplication::setPalette(QPalette()); // back to the system's
    }
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // Only the main windows have a menu bar to carry the quit key; the welcome, history, blame and
    // commit windows and the sheets quit with it all the same.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Held back from a text view when there is nothing to paste: Qt 6.4 would crash.
        if (key->matches(QKeySequence::Paste))
            return !EditMenu::canPasteInto(watched);
        // Looks at the widget with the keyboard focus, not at the watched object, because one key
        // press passes this filter for several objects.
        if (openContextMenuFromKeyboard(QApplication::focusWidget(), *key))
            return true;
        // The modifiers must match exactly, so Ctrl+Shift+Q does not quit. Ignoring auto-repeat
        // keeps a held key from requesting one quit after another.
        if (key->keyCombination() != QKeyCombination(Qt::ControlModifier, Qt::Key_Q) || key->isAutoRepeat())
            return false;
        QCoreApplication::quit();
        return true;
    }
    // From here on each path returns true, so Qt's own handling of Quit never runs and terminate()
    // is the one way out. Whatever holds the quit back gets a closure that requests it anew, and
    // the checks then start again from the top.
    if (watched != qApp || event->type() != QEvent::Quit)
        return false;
    // Quitting kills the jobs: the question says what each leaves.
    if (!nothingRunsOrAskBeforeStopping(windows_.controllers(), QStringLiteral("Quit"), [] { QCoreApplication::quit(); }))
        return true;
    // A merge being resolved or a rebase being planned is work the session cannot bring back: the
    // user says whether it goes.
    const auto quit = [] { QCoreApplication::quit(); };
    // One window is asked at a time. If two hold unsaved work, the second is found by the new quit
    // that the first one's closure requests.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* merger = qobject_cast<SideBySideMergeController*>(widget); merger && merger->hasUnsavedChoices()) {
            merger->cancelAsking(quit);
            return true;
        }
        if (auto* rebase = qobject_cast<RebaseInteractiveController*>(widget); rebase && rebase->hasUnsavedList()) {
            rebase->cancelAsking(quit);
            return true;
        }
    }
    // A repository just opened, or a restore still placing its tabs, belongs in the saved session:
    // the quit waits until they are in their windows, unless the disk never answers.
    if (windows_.isOpening()) {
        // A quit requested again while this one waits finds the waiter and adds no second timer.
        if (!quitWaiter_) {
            // Whichever comes first quits; the other finds the waiter gone.
            quitWaiter_ = new QObject(this);
            const auto quitNow = [this] {
                if (!quitWaiter_)
                    return;
                // Deleted later and not at once, because this code runs in a slot connected with
                // the waiter as its context. Clearing the member is what turns the other trigger
                // into a no-op.
                quitWaiter_->deleteLater();
                quitWaiter_ = nullptr;
                terminate();
            };
            // The waiter is the context of both the connection and the timer, so deleting it
            // cancels whichever has not fired. The wait is at most ten seconds.
            connect(&windows_, &WindowManager::openingSettled, quitWaiter_, quitNow);
            QTimer::singleShot(std::chrono::seconds(10), quitWaiter_, quitNow);
        }
        return true;
    }
    terminate();
    return true;
}

void AppDelegate::terminate()
{
    // Saved before the windows close: by then the session would only hold the record of closed windows.
    applicationWillTerminate();
    // Quitting is never vetoed: a window or sheet that keeps itself open (a rebase waiting for its
    // todo list) has had its close, and the loops end all the same, nested ones included.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Its running jobs were asked about as the quit began.
        if (auto* main = qobject_cast<MainWindow*>(window))
            main->leaveRunningJobs();
        // Hidden windows get no close.
        if (window->isVisible())
            window->close();
    }
    // The closing windows kept what was typed in their commit views.
    DraftSaves::finishBeforeExit();
    // Uses exit() and not quit(), which would come back to eventFilter as another Quit event.
    QCoreApplication::exit(0);
}

void AppDelegate::applicationWillTerminate()
{
    // The session held so far is handed to the capture, and its result replaces it before being
    // saved. The repository list is written along with it.
    windows_.session = windows_.captureSession(windows_.session);
    windows_.session.save();
    RepositoryList::shared().save();
}

// Gives the user a window when there is none. The order is the windows closed last, then the
// welcome window if no repository is known, then a new window. Returns false when inactive or when
// the welcome window was shown.
bool AppDelegate::applicationShouldOpenUntitledFile(bool isActive)
{
    if (!isActive)
        return false;
    // The windows the user just closed come back before anything else: they were in use.
    if (const auto closed = windows_.closedWindowsSession(windows_.session)) {
        windows_.restoreSession(*closed, std::nullopt, std::nullopt, [this](bool restored) {
            // The restore reports later; if it brought nothing back, an empty window opens so that
            // the user is not left without one.
            if (!restored)
                windows_.openNewWindow();
        });
        return true;
    }
    if (knowsNoRepository()) {
        showWelcomeWindow();
        return false;
    }
    windows_.openNewWindow();
    return true;
}

void AppDelegate::showAbout()
{
    // Created on first use; while it exists, later calls bring the same window forward.
    if (!about_)
        about_ = new AboutController;
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void AppDelegate::newWindow()
{
    windows_.openNewWindow();
}

void AppDelegate::showOpenPanel()
{
    // One panel at a time: asking again raises the one that is open.
    if (openPanel_) {
        openPanel_->raise();
        openPanel_->activateWindow();
        return;
    }
    // Over the window it was asked from, when there is one; with none, on its own.
    KrelWindowController* active = windows_.activeWindowController();
    auto* panel = new QFileDialog(active ? active->mainWindow() : nullptr,
                                  tr("Open a directory that contains a Git repository"),
                                  RepositoryList::shared().startFolder());
    panel->setObjectName(QStringLiteral("openPanel"));
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    openPanel_ = panel;
    // Released on every answer, so that the next Open starts a fresh panel.
    connect(panel, &QFileDialog::finished, this, [this, panel](int answer) {
        // The chosen paths are copied before the panel is released, since the loop below runs on
        // them after that.
        const QStringList chosen = panel->selectedFiles();
        openPanel_ = nullptr;
        panel->deleteLater();
        if (answer != QDialog::Accepted)
            return;
        for (const QString& path : chosen)
            windows_.openRequestedFolder(path);
    });
    // Returns without waiting for the user; the answer comes through the finished handler above.
    panel->open();
    accessibility::namePanelPopUps(panel);
}

// Silent on success. A failure is logged and shown in an alert, over the active window when there
// is one.
void AppDelegate::openUrl(const QUrl& url)
{
    QString failure;
    if (DesktopApplications::openLink(url, &failure))
        return;
    logError("Cannot open " + url.toString() + ": " + failure);
    KrelWindowController* active = windows_.activeWindowController();
    auto* alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Krel"), QStringLiteral("Cannot open the page"),
                                  QMessageBox::Close, active ? active->mainWindow() : nullptr);
    alert->setObjectName(QStringLiteral("openUrlAlert"));
    // The address stays selectable, to be opened another way.
    alert->setInformativeText(failure + u'\n' + url.toString());
    alert->setTextInteractionFlags(Qt::TextSelectableByMouse);
    alert->setWindowModality(alert->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

KrelWindowController* AppDelegate::selectedTabOfMenu(QMenu* menu) const
{
    auto* window = qobject_cast<MainWindow*>(menu->window());
    if (!window) {
        // A pop-up menu counts as a window of its own, so window() can give the menu itself. Its
        // parents then lead to the main window it belongs to.
        for (QWidget* w = menu->parentWidget(); w && !window; w = w->parentWidget())
            window = qobject_cast<MainWindow*>(w);
    }
    // The menu's own window wins over the active one, so a menu acts on the tab beneath it. The
    // active controller serves menus outside any main window.
    return window ? window->selectedWindow() : windows_.activeWindowController();
}

KrelWindowController* AppDelegate::currentRepositoryTab(QMenu* menu) const
{
    KrelWindowController* controller = selectedTabOfMenu(menu);
    const RepositoryDocument* document = controller ? controller->repositoryDocument() : nullptr;
    // Null unless the tab has a git module and its folder still exists, so callers need one null
    // check. A tab without a document is not taken for one whose folder is gone.
    return controller && controller->gitModule() && !(document && document->isFolderGone()) ? controller : nullptr;
}

// Brings a menu up to date according to its object name, so renaming a menu object stops its
// updates. Menus with other names are left alone.
void AppDelegate::menuNeedsUpdate(QMenu* menu)
{
    const QString role = menu->objectName();
    if (role == QLatin1String("openRecentMenu")) {
        updateOpenRecentMenu(menu);
    } else if (role == QLatin1String("gitLfsMenu")) {
        updateGitLfsMenu(menu, currentRepositoryTab(menu));
    } else if (role == QLatin1String("gitFlowMenu")) {
        KrelWindowController* tab = currentRepositoryTab(menu);
        // Without a usable tab the menu is still filled, from the host of a null controller.
        GitFlow::fillMenu(menu, CommandSupport::hostOf(tab ? tab->repositoryController() : nullptr));
    } else if (role == QLatin1String("viewMenu")) {
        if (auto* controller = currentRepositoryTab(menu))
            updateViewMenu(menu, controller);
    } else if (role == QLatin1String("repositoryMenu")) {
        // Removes the custom commands of the last filling, known by their tag, and keeps the fixed
        // items. actions() returns a copy of the list, so removing during the loop is fine.
        for (QAction* item : menu->actions()) {
            if (item->property("tag").toInt() == CustomCommandMenuItems::repositoryMenuTag) {
                menu->removeAction(item);
                // A submenu owns the action that opens it, so deleting the submenu takes the
                // action along. A plain action is deleted here if this menu owns it; one owned
                // elsewhere is just removed.
                if (QMenu* submenu = item->menu(); submenu && submenu->parent() == menu)
                    submenu->deleteLater();
                else if (item->parent() == menu)
                    delete item;
            }
        }
        if (KrelWindowController* tab = currentRepositoryTab(menu))
            CustomCommandMenuItems::addRepositoryMenuItems(menu, *tab);
    }
}

void AppDelegate::updateOpenRecentMenu(QMenu* menu)
{
    clearMenu(menu);
    const QIcon folder = Theme::image(QStringLiteral("NSFolder"));
    const auto recent = recentRepositories_(8);
    // The limit is checked again because the function behind recentRepositories_ may return more
    // than it was asked for.
    for (int i = 0; i < recent.size() && i < 8; ++i) {
        const RecentRepository& repository = recent[i];
        // Without an alias the last part of the path is shown: /srv/work/api appears as "api".
        const QString title = repository.alias.isEmpty() ? QFileInfo(repository.path).fileName() : repository.alias;
        auto* item = menu->addAction(folder, menuText(title));
        const QString path = repository.path;
        // The tab is remembered when the menu is filled, as the place for a later error. It is
        // held weakly because it may be closed before the opening reports back, and then the error
        // is dropped.
        connect(item, &QAction::triggered, item, [this, path, tab = QPointer(selectedTabOfMenu(menu))] {
            windows_.openRepository(path, nullptr, [path, tab](const WindowManager::OpenResult& result) {
                if (result.ok() || !tab)
                    return;
                // If the failure leads to an offer to remove the entry, that replaces the plain
                // error. The removal is saved right away and does not wait for the quit.
                const bool offered = offerRemovalOfMissingRepository(tab, path, result.error(), [path] {
                    RepositoryList::shared().removeRepositories({path});
                    RepositoryList::shared().save();
                });
                if (!offered)
                    tab->showError(result.error());
            });
        });
    }
}

void AppDelegate::updateGitLfsMenu(QMenu* menu, KrelWindowController* tab)
{
    clearMenu(menu);
    RepositoryController* controller = tab ? tab->repositoryController() : nullptr;
    // The menu stays empty when there is no usable tab or its repository data has not been loaded.
    if (!controller || !controller->document()->repositoryData())
        return;
    QPointer<RepositoryController> target(controller);
    // The connected closure copies the weak pointer and the command, because both locals are gone
    // by the time an item is picked. If the tab was closed in between, the item does nothing.
    const auto add = [&](const QString& title, std::function<void(RepositoryController*)> command) {
        connect(menu->addAction(title), &QAction::triggered, menu, [target, command] {
            if (target)
                command(target);
        });
    };
    // Until LFS is initialized, that is the one command offered.
    if (!controller->document()->repositoryData()->gitLfsInitialized) {
        add(tr("Initialize Git LFS"), [](RepositoryController* c) { LfsInit::execute(CommandSupport::hostOf(c)); });
        return;
    }
    add(tr("Track…"), [](RepositoryController* c) { LfsTrack::execute(CommandSupport::hostOf(c), QString()); });
    menu->addSeparator();
    add(tr("Status (Locks)…"), [](RepositoryController* c) { LfsStatus::execute(CommandSupport::hostOf(c)); });
    menu->addSeparator();
    add(tr("Fetch…"), [](RepositoryController* c) { LfsFetch::execute(CommandSupport::hostOf(c)); });
    add(tr("Pull…"), [](RepositoryController* c) { LfsPull::execute(CommandSupport::hostOf(c)); });
    add(tr("Prune"), [](RepositoryController* c) { LfsPrune::execute(CommandSupport::hostOf(c)); });
}

// Adjusts the menu's existing items in place, found by object name; it neither adds nor removes
// any.
void AppDelegate::updateViewMenu(QMenu* menu, KrelWindowController* controller)
{
    const auto settings = controller->gitModule()->settings().values();
    for (QAction* item : menu->actions()) {
        const QString name = item->objectName();
        if (name == QLatin1String("toggleShowReflogInRevisionList")) {
            // The commit view's ignored-files toggle takes this place once the commit view exists.
            item->setText(tr("Show Lost Commits (Reflog)"));
            item->setCheckable(true);
            item->setChecked(false);
        } else if (name == QLatin1String("toggleHideTagsInRevisionList")) {
            // The title names what a click will do, not the present state: with tags hidden it
            // reads "Show Tags". The branch filter below follows the same rule, while the items
            // after it show their state by a check mark.
            item->setText(settings.hideTags ? tr("Show Tags") : tr("Hide Tags"));
        } else if (name == QLatin1String("toggleReferenceFilter")) {
            item->setText(settings.filterReferences.isEmpty() ? tr("Filter by Active Branch")
                                                              : tr("Clear Branch Filter"));
        } else if (name == QLatin1String("toggleShowFirstParent")) {
            item->setCheckable(true);
            // Without a repository controller the check mark keeps its last state.
            if (RepositoryController* repository = controller->repositoryController())
                item->setChecked(repository->revisionsDataSource().collapseAllMode);
        } else if (name == QLatin1String("toggleHideStashesInRevisionList")) {
            item->setCheckable(true);
            item->setChecked(settings.hideStashes);
        }
    }
}

} // namespace krel
