/*
 * Provides the application, the window manager and the helpers that window tests run on. The
 * application is set up once, on first use, with its folders redirected before it is created; the
 * manager is likewise created once and shared. Around each test, windows are closed, the record of
 * closed ones is emptied and pending deletions are carried out. Opening a repository answers
 * through a callback, so the helpers wait for it and hand the result back as a plain return value.
 */
#include "WindowTestSupport.h"

#include "Git/RepositoryList/RepositoryList.h"
#include "RepositoryTab/RefreshRepositoryCommand.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/RevisionTableView.h"
#include "Sidebar/SidebarController.h"
#include "support/WaitFor.h"
#include "ui/UiApplication.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace krel::test {

QApplication& windowTestApplication()
{
    static QApplication* app = [] {
        isolateGitEnvironment();
        // Settings, support folder and logs go to a private folder, never the user's.
        static QTemporaryDir home;
        // Must come before the application is created, since Qt derives its standard folders from
        // these variables. Each name also serves as the subfolder's name.
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            qputenv(variable, QDir(home.path()).filePath(QString::fromLatin1(variable)).toUtf8());
        QApplication* application = &uiApplication();
        QApplication::setOrganizationName(QStringLiteral("Vastrimond"));
        QApplication::setApplicationName(QStringLiteral("Krel"));
        // Tests close their last window again and again; that must not make the application quit.
        QApplication::setQuitOnLastWindowClosed(false);
        // Built after the names are set, and on the same manager the tests use, so that what it
        // reopens shows up in their checks.
        static AppDelegate delegate(UserDefaults::standard(), testWindows());
        return application;
    }();
    return *app;
}

WindowManager& testWindows()
{
    // Never destroyed, as the application's: windows still deleting at exit refer to it.
    static WindowManager* windows = new WindowManager;
    return *windows;
}

int quitWithCtrlQAnswering(QWidget* widget, const std::function<bool()>& answer)
{
    // The key is sent later, from the event loop, and the quit it starts may delete the widget.
    // The pointer turns null in either case, so it is checked before the press and again before
    // the release.
    QPointer<QWidget> target(widget);
    return takeInTheLoopAnswering([target] {
        if (!target)
            return;
        QTest::keyPress(target, Qt::Key_Q, Qt::ControlModifier);
        // Let go where a keyboard's release goes, a question the quit raised, and with no modifier
        // left: QTest's own release would leave Ctrl down for the application's next key.
        QWidget* question = QApplication::activeModalWidget();
        QWidget* receiver = question ? question : target.data();
        if (!receiver)
            return;
        QTest::keyRelease(receiver, Qt::Key_Q);
        QTest::keyRelease(receiver, Qt::Key_Control);
    }, answer);
}

// Runs take inside the event loop and returns the loop's exit code: 1 when 20 seconds pass, 2 when
// answer() returned true but the loop was still running at the next poll, otherwise the code of
// whatever ended it, such as a quit.
int takeInTheLoopAnswering(const std::function<void()>& take, const std::function<bool()>& answer)
{
    // Queued, so that it runs once exec() has started; exiting a loop that is not yet running
    // would have no effect.
    QTimer::singleShot(0, qApp, take);
    bool answered = false;
    // Asks every 20 ms until answer() returns true, then no more. The timer also fires while a
    // modal question runs its own loop inside take, which lets answer() reach that question.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // A quit after the answer ends the loop before this comes round again.
        if (answered)
            QApplication::exit(2);
        else
            answered = answer();
    });
    poll.start(20);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] { QApplication::exit(1); });
    deadline.start(20000);
    return QApplication::exec();
}

void WindowTest::SetUp()
{
    windowTestApplication();
    manager().closeAllWindows();
    // Called for its side effect: it empties the record of closed windows, and the session it may
    // return is dropped.
    manager().closedWindowsSession(manager().session);
    // Objects given to deleteLater() would otherwise live on until an event loop runs, and reach
    // into the next test. The null receiver covers all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WindowTest::TearDown()
{
    // Takes in dialogs and other top-level widgets besides main windows. The record is emptied
    // only after both rounds of closing, as closing can add to it.
    for (QWidget* top : QApplication::topLevelWidgets())
        top->close();
    manager().closeAllWindows();
    manager().closedWindowsSession(manager().session);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WindowTest::setUpSourceFolder()
{
    // The folder is only named here, not created.
    RepositoryList::shared().setSourceDirs({QDir::temp().filePath(QStringLiteral("krel-source-folder"))});
}

// Hidden windows are left out, so one that is closed but not yet deleted does not count. The order
// is that of topLevelWidgets(), which is arbitrary: tell several windows apart by their content.
std::vector<MainWindow*> WindowTest::mainWindows() const
{
    std::vector<MainWindow*> windows;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindow*>(top); window && window->isVisible())
            windows.push_back(window);
    }
    return windows;
}

QLineEdit* WindowTest::sidebarFilterField(KrelWindowController* tab)
{
    // Found by its accessible name, so the match depends on the English text.
    for (QLineEdit* field : tab->sidebar()->findChildren<QLineEdit*>())
        if (field->isVisible() && QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name) == "Filter")
            return field;
    return nullptr;
}

KrelWindowController* WindowTest::tabShowing(const std::string& path)
{
    // Both sides are resolved, so links and other spellings of the path do not matter. Manager
    // tabs have no module and are skipped.
    const QString wanted = QFileInfo(QString::fromStdString(path)).canonicalFilePath();
    for (const WindowManager::ManagedWindow& managed : manager().managedWindows()) {
        const GitModulePtr& module = managed.windowController->gitModule();
        if (module && QFileInfo(module->path()).canonicalFilePath() == wanted)
            return managed.windowController;
    }
    return nullptr;
}

// Hands a failed opening back to the caller. Only a missing answer fails the test, and it then
// returns an error of kind unknown.
WindowManager::OpenResult WindowTest::tryOpen(const std::string& path)
{
    std::optional<WindowManager::OpenResult> result;
    manager().openRepository(QString::fromStdString(path), nullptr,
                             [&result](const WindowManager::OpenResult& r) { result = r; });
    EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
    return result.value_or(WindowManager::OpenResult(ResultError(ResultError::Kind::unknown)));
}

KrelWindowController* WindowTest::open(const std::string& path, GitModulePtr after)
{
    std::optional<WindowManager::OpenResult> result;
    manager().openRepository(QString::fromStdString(path), std::move(after),
                             [&result](const WindowManager::OpenResult& r) { result = r; });
    EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
    // No answer and a failed opening end alike: the test is marked as failed and null is returned.
    if (!result || !result->ok()) {
        ADD_FAILURE() << "cannot open " << path;
        return nullptr;
    }
    // The tab's first refresh runs git in the repository; let it finish before the test does.
    KrelWindowController* controller = result->value();
    if (RepositoryController* repository = controller->repositoryController()) {
        EXPECT_TRUE(waitFor([repository] { return !repository->document()->refreshRepositoryCommand()->activeRefreshJob(); }));
    }
    return controller;
}

KrelWindowController* WindowTest::openShown(const TestRepo& repo)
{
    KrelWindowController* tab = open(repo.path());
    MainWindow* window = tab->mainWindow();
    window->show();
    window->activateWindow();
    // The desktop grants activation some time after the request, and key presses need an active
    // window.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    // Revisions load after the tab opens; the repository needs at least one commit for this wait
    // to succeed.
    EXPECT_TRUE(waitFor([&] { return tab->repositoryController()->tableView()->model()->rowCount() >= 1; }));
    return tab;
}

QAction* WindowTest::windowMenuItem(MainWindow* window, const QString& title)
{
    for (QAction* menu : window->menuBar()->actions())
        if (menu->menu() && menu->menu()->objectName() == "windowMenu") {
            // Sent as if the menu were opening, so that items filled in or updated at that moment
            // are there to be found, without showing it.
            emit menu->menu()->aboutToShow();
            for (QAction* item : menu->menu()->actions())
                if (item->text() == title)
                    return item;
        }
    return nullptr;
}

QStringList WindowTest::tabPaths(MainWindow* window)
{
    QStringList paths;
    for (KrelWindowController* tab : window->tabWindows())
        paths.append(tab->gitModule() ? tab->gitModule()->path() : QStringLiteral("<manager>"));
    return paths;
}

// The second tab is placed right after the first. If the first fails to open, the second is not
// tried and both pointers are null.
std::pair<KrelWindowController*, KrelWindowController*> WindowTest::openAsTwoTabs(const TestRepo& first,
                                                                                  const TestRepo& second)
{
    KrelWindowController* firstTab = open(first.path());
    KrelWindowController* secondTab = firstTab ? open(second.path(), firstTab->gitModule()) : nullptr;
    return {firstTab, secondTab};
}

QDialog* WindowTest::openCreateBranchSheet(KrelWindowController* tab)
{
    MainWindow* window = tab->mainWindow();
    // The shortcut goes to the window and acts on its selected tab, so the tab is selected first.
    window->selectWindow(tab);
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    QTest::keyClick(window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QDialog* sheet = nullptr;
    // Set anew at each poll, so it ends as null if no modal dialog came up.
    waitFor([&] { return (sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget())) && sheet->isVisible(); });
    return sheet;
}

} // namespace krel::test
