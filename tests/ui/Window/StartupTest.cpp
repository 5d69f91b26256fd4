/*
 * Starts and quits the application inside the test process and checks what carries over between
 * runs. Most tests write a session file or open repositories, call AppDelegate as a launch would,
 * and then look at the windows, their tabs and any notice shown. Quits run in a real event loop,
 * after which the saved session is read or a second launch restores it. The tests share one
 * AppDelegate and one window manager, so those that launch in a loop close their windows before
 * the next pass. The last three tests use their own settings and cover migration, the welcome
 * banner and the theme.
 */
#include "WindowTestSupport.h"
#include "ui/GivenServices.h"

#include "Appearance/Theme.h"
#include "Commands/Clone/CloneController.h"
#include "Commands/Remote/RemoteUrlField.h"
#include "RepositoryManager/OpenRepositoryAlertController.h"
#include "Window/HandOver/LaunchRequests.h"
#include "platform/SessionBusHandOver.h"
#include "platform/SingleInstance.h"
#include "History/HistoryWindow.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/ErrorWindowController.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <thread>

using namespace krel;
using namespace krel::test;

namespace {

// Removes the session file before and after each test, so a launch finds only what the test itself
// saved. Files set aside as corrupt are not removed here; the test that makes them does that.
class StartupTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        setUpSourceFolder();
        QFile::remove(sessionFile());
    }
    void TearDown() override
    {
        QFile::remove(sessionFile());
        WindowTest::TearDown();
    }
    static QString sessionFile()
    {
        return QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("com.Vastrimond.Krel/session.json"));
    }
    // Launches with no arguments beyond the program name. The fixed wait gives a surplus window
    // time to appear before callers count them. The result of waitFor is not checked, so callers
    // must assert on the windows themselves.
    void launch()
    {
        AppDelegate::instance().applicationDidFinishLaunching({QStringLiteral("krel")});
        QTest::qWait(200);
        waitFor([&] { return !mainWindows().empty(); });
    }
    // Ctrl+Q in the active window, run as the application runs: inside its event loop, which
    // ends once the quit has closed the windows.
    static void quitWithCtrlQ(MainWindow* window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The key press is queued because a quit has no effect until exec runs. With the window as
        // context, the timer is dropped if the window goes first.
        QTimer::singleShot(0, window, [window] { QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier); });
        runUntilQuit();
    }
    // Runs the application's event loop until it quits, as the process does; fails after a deadline.
    static void runUntilQuit()
    {
        // A normal quit makes exec return 0, while the deadline exits with 1, which tells a hang
        // of 20 seconds from success. The timer is local and so cannot fire into a later loop.
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [] { QApplication::exit(1); });
        deadline.start(20000);
        ASSERT_EQ(QApplication::exec(), 0) << "the application did not quit";
    }
    // Resolves symbolic links, so that a temporary folder reached through a link still equals the
    // path a tab reports.
    static QString canonical(const TestRepo& repo) { return QDir(QString::fromStdString(repo.path())).canonicalPath(); }
    // The main windows in the order the window manager made them.
    static std::vector<MainWindow*> windowsInOrder()
    {
        // The manager holds one entry per tab, and tabs of one window share a main window, so
        // repeats are skipped at their first place. Five entries for windows of three and two tabs
        // give two windows. Entries without a main window are left out.
        std::vector<MainWindow*> windows;
        for (const auto& managed : testWindows().managedWindows()) {
            MainWindow* window = managed.windowController->mainWindow();
            if (window && std::find(windows.begin(), windows.end(), window) == windows.end())
                windows.push_back(window);
        }
        return windows;
    }
};

TEST_F(StartupTest, WithoutASessionFileTheFirstWindowOpens)
{
    launch();
    ASSERT_EQ(mainWindows().size(), 1u);
    // The only tab is the repository manager, which tabPaths lists as <manager>.
    EXPECT_EQ(tabPaths(mainWindows()[0]), QStringList{QStringLiteral("<manager>")});
}

TEST_F(StartupTest, ACloneUrlOfTheLaunchShowsTheCloneSheetOnTheFirstWindow)
{
    // The clone address is what follows openRepo/ in the link and has to arrive in the sheet
    // unchanged.
    AppDelegate::instance().applicationDidFinishLaunching(
        {QStringLiteral("krel"), QStringLiteral("x-github-client://openRepo/https://host/team/project.git")});
    CloneController* sheet = nullptr;
    // The sheet may appear some time after the launch call returns, so the visible top-level
    // widgets are searched again until one is found.
    ASSERT_TRUE(waitFor([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* clone = qobject_cast<CloneController*>(widget); clone && clone->isVisible())
                sheet = clone;
        return sheet != nullptr;
    }));
    EXPECT_EQ(sheet->urlField->url(), "https://host/team/project.git");
    EXPECT_EQ(mainWindows().size(), 1u);
    // Closes the sheet so that it does not stay open into the next test.
    sheet->cancelButton->click();
}

TEST_F(StartupTest, ASavedSessionIsRestoredInOrderWithoutAnExtraWindow)
{
    TestRepo a, b, c;
    for (TestRepo* repo : {&a, &b, &c})
        repo->commit("first", {{"f.txt", "x"}});
    const auto path = [](const TestRepo& repo) { return QDir(QString::fromStdString(repo.path())).canonicalPath(); };
    // Works on a copy of the manager's session. Saving without a path writes the file that the
    // launch below reads.
    Session session = manager().session;
    Workspace& work = session.workspaces[session.activeWorkspaceIndex];
    work.windows = {Window{QRectF(20, 20, 900, 600), false, {path(a), path(b)}, 1},
                    Window{QRectF(60, 60, 800, 500), false, {path(c)}, 0}};
    work.activeWindowIndex = 1;
    session.save();

    launch();
    // Counts tabs, not windows: two in the first window and one in the second make three. The main
    // windows are counted separately after a further wait, in which an extra one would show up.
    ASSERT_TRUE(waitFor([&] { return manager().managedWindows().size() == 3; }));
    QTest::qWait(100);
    const auto windows = mainWindows();
    ASSERT_EQ(windows.size(), 2u);
    QList<QStringList> tabs{tabPaths(windows[0]), tabPaths(windows[1])};
    EXPECT_TRUE(tabs.contains(QStringList{path(a), path(b)}));
    EXPECT_TRUE(tabs.contains(QStringList{path(c)}));
    for (MainWindow* window : windows) {
        if (window->tabWindows().size() == 2) {
            // The window with two tabs was saved with active tab 1, which is the second
            // repository.
            EXPECT_EQ(window->selectedWindow()->gitModule()->path(), path(b));
        }
    }
}

// A damaged session file used to be set aside with a log line only: the user found the windows of
// before gone without a word.
TEST_F(StartupTest, ASessionFileThatCannotBeReadIsToldOnTheFirstWindowAndKept)
{
    // Four ways to be unreadable: an empty file, JSON cut off in the middle, bytes that are not
    // JSON, and complete JSON that is still refused as a session.
    const QByteArray contents[] = {
        "",
        "{\"workspaces\": [{\"name\": \"Home\", \"windows\": [], \"activeWindowIndex\": -1}, {\"na",
        "\x89PNG garbage \x01\x02",
        "{\"workspaces\": [{\"name\": \"Home\", \"windows\": [], \"activeWindowIndex\": -1}], "
        "\"activeWorkspaceIndex\": 0}",
    };
    const QDir folder = QFileInfo(sessionFile()).dir();
    for (const QByteArray& content : contents) {
        SCOPED_TRACE(content.toStdString());
        // Clears what earlier runs set aside, since exactly one such file is expected after the
        // launch.
        for (const QString& aside : folder.entryList({QStringLiteral("session.json.corrupt-*")}))
            QFile::remove(folder.filePath(aside));
        QFile file(sessionFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // The content must be on disk before the launch reads it, and the QFile itself lives on
        // until the end of the pass.
        file.close();

        launch();
        ASSERT_EQ(mainWindows().size(), 1u);
        EXPECT_EQ(tabPaths(mainWindows()[0]), QStringList{QStringLiteral("<manager>")});
        ErrorWindowController* notice = nullptr;
        // The assignment inside the condition is meant: it keeps the notice found for the checks
        // that follow. The notice is looked up as a child of the first window.
        ASSERT_TRUE(waitFor([&] { return (notice = mainWindows()[0]->findChild<ErrorWindowController*>()); }));
        const QString text = notice->errorTextView()->toPlainText();
        EXPECT_TRUE(text.contains(QStringLiteral("could not be restored"))) << text.toStdString();
        const QStringList asides = folder.entryList({QStringLiteral("session.json.corrupt-*")});
        ASSERT_EQ(asides.size(), 1);
        // The user has to learn where the old file went, so the notice must contain the full path
        // of the file set aside.
        EXPECT_TRUE(text.contains(folder.filePath(asides[0]))) << text.toStdString();
        QFile kept(folder.filePath(asides[0]));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), content);
        QFile::remove(folder.filePath(asides[0]));
        manager().closeAllWindows();
        // Objects given to deleteLater wait for an event loop to delete them, and none runs here.
        // Flushing them now keeps old windows out of the next pass, which expects exactly one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// With every saved repository gone the notice had no window to go on, and the new window said nothing.
TEST_F(StartupTest, SavedTabsThatAreAllGoneAreNamedOnTheNewWindow)
{
    Session session = manager().session;
    Workspace& work = session.workspaces[session.activeWorkspaceIndex];
    // The only saved tab points to a folder that does not exist, so nothing can be restored and
    // the launch must fall back to a manager window.
    work.windows = {Window{QRectF(20, 20, 900, 600), false, {QStringLiteral("/no/such/repository")}, 0}};
    work.activeWindowIndex = 0;
    session.save();

    launch();
    ASSERT_EQ(mainWindows().size(), 1u);
    EXPECT_EQ(tabPaths(mainWindows()[0]), QStringList{QStringLiteral("<manager>")});
    ErrorWindowController* notice = nullptr;
    ASSERT_TRUE(waitFor([&] { return (notice = mainWindows()[0]->findChild<ErrorWindowController*>()); }));
    // The notice names the path that was lost, so the user can tell which repository is missing.
    EXPECT_TRUE(notice->errorTextView()->toPlainText().contains(QStringLiteral("/no/such/repository")));
}

TEST_F(StartupTest, QuittingWritesTheOpenWindowsAndTabs)
{
    TestRepo a, b;
    for (TestRepo* repo : {&a, &b})
        repo->commit("first", {{"f.txt", "x"}});
    open(a.path());
    open(b.path());
    manager().openNewWindow(); // a manager window is not kept
    // Calls the termination step directly while the windows are still open, without running an
    // event loop or closing anything first.
    AppDelegate::instance().applicationWillTerminate();
    const auto saved = Session::read();
    ASSERT_TRUE(saved);
    const Workspace& workspace = saved->workspaces[saved->activeWorkspaceIndex];
    // Both repositories were opened into one window, so one saved window with two tabs is expected
    // and the manager window leaves no entry.
    ASSERT_EQ(workspace.windows.size(), 1);
    EXPECT_EQ(workspace.windows[0].tabs, (QStringList{QDir(QString::fromStdString(a.path())).canonicalPath(),
                                                      QDir(QString::fromStdString(b.path())).canonicalPath()}));
}

TEST_F(StartupTest, QuitAndStartBringBackTheSameWindowsTabsAndSelection)
{
    TestRepo repos[5];
    for (TestRepo& repo : repos)
        repo.commit("first", {{"f.txt", "x"}});
    struct Layout {
        std::vector<std::vector<int>> windows; // repositories per window, in tab order
        std::vector<QRectF> frames;
    };
    // The first layout covers several windows with several tabs, the second a single tab. The
    // numbers index the repositories above.
    const Layout layouts[] = {
        {{{0, 1, 2}, {3, 4}}, {QRectF(10, 20, 700, 450), QRectF(60, 70, 650, 420)}},
        {{{0}}, {QRectF(30, 40, 680, 430)}},
    };
    for (const Layout& layout : layouts) {
        struct Expected {
            QStringList tabs;
            QString selected;
            QRectF frame;
        };
        std::vector<Expected> expected;
        for (size_t w = 0; w < layout.windows.size(); ++w) {
            if (w > 0)
                manager().openNewWindow(); // its manager tab turns into the first repository
            KrelWindowController* previous = nullptr;
            // Each repository after the first is opened with the module of the one before it,
            // which ties it to the window being filled. The first of a window has none to pass.
            for (int index : layout.windows[w])
                previous = open(repos[index].path(), previous ? previous->gitModule() : nullptr);
            MainWindow* window = previous->mainWindow();
            window->setFrame(layout.frames[w]);
            // The second tab where there is one.
            KrelWindowController* selected = window->tabWindows().value(1, window->tabWindows().front());
            window->selectWindow(selected);
            // The expected values are read back from the window and not copied from the layout, so
            // the restart is compared with what was really on screen, including any change
            // setFrame made.
            expected.push_back({tabPaths(window), selected->gitModule()->path(), window->frame()});
        }
        // Guards the setup: a manager window left over beside the repositories would show up here
        // as one too many.
        ASSERT_EQ(windowsInOrder().size(), layout.windows.size());

        // The key goes to the first window alone, yet the quit has to close and save all of them.
        quitWithCtrlQ(windowsInOrder().front());
        EXPECT_TRUE(mainWindows().empty());

        launch();
        ASSERT_TRUE(waitFor([&] { return windowsInOrder().size() == layout.windows.size(); }));
        const auto windows = windowsInOrder();
        // Windows are matched by position, so a restart that brings back the right windows in
        // another order fails too.
        for (size_t w = 0; w < windows.size(); ++w) {
            EXPECT_EQ(tabPaths(windows[w]), expected[w].tabs) << "window " << w;
            EXPECT_EQ(windows[w]->selectedWindow()->gitModule()->path(), expected[w].selected) << "window " << w;
            EXPECT_EQ(windows[w]->frame(), expected[w].frame) << "window " << w;
        }
        manager().closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The report: a repository handed over by the launcher, Ctrl+Q at once, and the next start showed
// the tabs of before without it. The quit now comes while it is still being opened.
TEST_F(StartupTest, CtrlQRightAfterALauncherOpenKeepsThatRepositoryForTheNextStart)
{
    TestRepo a, b, c, d;
    for (TestRepo* repo : {&a, &b, &c, &d})
        repo->commit("first", {{"f.txt", "x"}});
    KrelWindowController* previous = nullptr;
    // Puts three repositories into one window, which are the tabs of before that the restart must
    // show along with the fourth.
    for (TestRepo* repo : {&a, &b, &c})
        previous = open(repo->path(), previous ? previous->gitModule() : nullptr);
    MainWindow* window = previous->mainWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // The request returns before the repository is open, which leaves the gap in which the quit
    // arrives. The fourth repository is given as an absolute path.
    AppDelegate::instance().handleOpenRequest(QDir::tempPath(), {QStringLiteral("krel"), canonical(d)}, {});
    // Queued behind the hand-over, so it lands before the folder is read.
    QTimer::singleShot(0, window, [window] { QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier); });
    runUntilQuit();
    EXPECT_TRUE(mainWindows().empty());

    launch();
    // Four entries are the three earlier tabs and the one handed over, which must come last in the
    // same window.
    ASSERT_TRUE(waitFor([&] { return manager().managedWindows().size() == 4; }));
    ASSERT_EQ(windowsInOrder().size(), 1u);
    EXPECT_EQ(tabPaths(windowsInOrder().front()), (QStringList{canonical(a), canonical(b), canonical(c), canonical(d)}));
}

// `krel plain` from a terminal while Krel runs: the launch says in the terminal that the folder is
// no repository, and the running Krel does not say it again in an alert. A launch from the desktop
// has no terminal, and older launches do not say where they tell: those still get the alert.
TEST_F(StartupTest, AFolderThatALaunchInATerminalCannotOpenIsToldThereAlone)
{
    giveWindowCommands();
    launch();
    TestRepo repo;
    repo.commit("first", {{"f.txt", "x"}});
    KrelWindowController* tab = open(repo.path());
    ASSERT_TRUE(tab);
    TempDir plain;
    // The process id keeps test runs at the same time from claiming each other's name.
    const QString name = QStringLiteral("com.Vastrimond.KrelLaunchTest%1").arg(QCoreApplication::applicationPid());
    SingleInstance running(name);
    // This process plays the running Krel, so it must own the name before the later launch looks
    // for it.
    ASSERT_EQ(running.claim(QStringLiteral("/"), {}, {}), SingleInstance::Claim::owned);
    serveLaunchRequests(running, AppDelegate::instance(), testWindows());
    // Searches all widgets and not only the top-level ones, so an alert is also found when it is
    // the child of a window.
    const auto alerts = [] {
        QList<OpenRepositoryAlertController*> shown;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* alert = qobject_cast<OpenRepositoryAlertController*>(widget); alert && alert->isVisible())
                shown << alert;
        return shown;
    };
    for (const bool inTerminal : {true, false}) {
        SCOPED_TRACE(inTerminal ? "from a terminal" : "from the desktop");
        // The later launch waits for its answer as its own process would, off this event loop.
        std::atomic<bool> answered{false};
        HandOver handOver;
        // The thread fills handOver before it sets answered, and the test reads it only after
        // seeing answered, so the two do not touch it at once. The jthread is declared last and
        // therefore joins before the variables it refers to are destroyed.
        std::jthread later([&] {
            handOver = handOverToRunningInstance(name, QString::fromStdString(plain.path()), {QStringLiteral("krel"), QStringLiteral(".")},
                                                 {}, inTerminal);
            answered = true;
        });
        ASSERT_TRUE(waitFor([&] { return answered.load(); }));
        EXPECT_EQ(handOver.status, HandOver::Status::refused);
        EXPECT_TRUE(handOver.message.contains(QStringLiteral("is not a Git repository"))) << handOver.message.toStdString();
        // Handles events still pending after the answer, so an alert that was queued is visible
        // before it is counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(alerts().size(), inTerminal ? 0 : 1);
        // Closes the alert of the desktop pass, so none is left open when the test ends.
        for (OpenRepositoryAlertController* alert : alerts())
            alert->cancelSheet();
    }
}

// A quit from outside (a termination signal) while the saved windows are still being opened
// used to save an empty workspace, losing them.
TEST_F(StartupTest, QuitDuringTheRestoreKeepsTheRestoredTabs)
{
    TestRepo a, b;
    for (TestRepo* repo : {&a, &b})
        repo->commit("first", {{"f.txt", "x"}});
    Session session = manager().session;
    Workspace& work = session.workspaces[session.activeWorkspaceIndex];
    // Within the test screen (800 by 800), which a window is never larger than.
    work.windows = {Window{QRectF(20, 20, 700, 500), false, {canonical(a), canonical(b)}, 1}};
    work.activeWindowIndex = 0;
    session.save();

    // Queued before the restore starts reading the folders, so it comes before they are read.
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    // Calls the delegate directly because launch() waits for events, which would deliver the
    // queued quit before exec runs and so lose it.
    AppDelegate::instance().applicationDidFinishLaunching({QStringLiteral("krel")});
    runUntilQuit();
    EXPECT_TRUE(mainWindows().empty());
    const auto saved = Session::read();
    ASSERT_TRUE(saved);
    // Compares whole windows: frame, tabs and active tab. The saved frame has to fit the screen
    // for this, as a window made smaller would be saved with another frame.
    EXPECT_EQ(saved->workspaces[saved->activeWorkspaceIndex].windows, work.windows);

    launch();
    // The second launch shows that the kept file is also usable: one window with both tabs.
    ASSERT_TRUE(waitFor([&] { return manager().managedWindows().size() == 2; }));
    ASSERT_EQ(windowsInOrder().size(), 1u);
    EXPECT_EQ(tabPaths(windowsInOrder().front()), (QStringList{canonical(a), canonical(b)}));
}

// A history window has no menu bar of its own; Ctrl+Q there quit nothing.
TEST_F(StartupTest, CtrlQInAWindowWithoutAMenuBarQuits)
{
    TestRepo repo;
    repo.commit("first", {{"f.txt", "x"}});
    KrelWindowController* tab = open(repo.path());
    // Waits for the repository's data before asking for the history of one of its files.
    ASSERT_TRUE(waitFor([&] { return tab->repositoryController()->document()->repositoryData() != nullptr; }));
    tab->showFileHistory(
        {tab->gitModule(), FileHistoryMode{FileHistoryMode::File{QStringLiteral("f.txt")}}, std::nullopt, nullptr});
    auto* history = waitForNewWindow<HistoryWindow>();
    ASSERT_TRUE(history);
    // Guards the point of the test: a QMainWindow could have a menu bar of its own, and the key
    // press would then prove nothing.
    ASSERT_FALSE(qobject_cast<QMainWindow*>(history->window()));
    history->activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == history; }));
    QTimer::singleShot(0, history, [history] { QTest::keyClick(history, Qt::Key_Q, Qt::ControlModifier); });
    runUntilQuit();
    // The quit must reach past the history window and close the repository's main window as well.
    EXPECT_TRUE(mainWindows().empty());
}

// An old appearance of 1 becomes dark and 0 becomes system. The commit count is raised to at least
// 100000: 5000 and a missing value both become 100000, while 250000 stays.
TEST(StartupMigrationTest, OldSettingsAreMigratedOnce)
{
    windowTestApplication();
    struct Case {
        QVariantMap stored;
        QString theme;
        int maxCommitCount;
    };
    const Case cases[] = {
        {{{"appearance", 1}}, "dark", 100000},
        {{{"appearance", 0}, {"maxCommitCount", 5000}}, "system", 100000},
        {{{"maxCommitCount", 250000}}, "system", 250000},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("settings.ini"));
        {
            // The file an earlier version left.
            QSettings earlier(file, QSettings::IniFormat);
            for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it)
                earlier.setValue(it.key(), it.value());
        }
        // The QSettings above has gone out of scope by now and so has written its values; opened
        // earlier, the defaults could miss them.
        UserDefaults defaults(file);
        // A delegate of its own keeps the migration away from the settings of the shared instance.
        AppDelegate delegate(defaults, testWindows());
        delegate.applicationWillFinishLaunching();
        EXPECT_EQ(defaults.value(PreferenceKey::theme), c.theme);
        EXPECT_EQ(defaults.value(PreferenceKey::maxCommitCount), c.maxCommitCount);
        EXPECT_TRUE(defaults.value(PreferenceKey::migratedToKrel2_15));
        EXPECT_TRUE(defaults.value(PreferenceKey::quitAlwaysKeepsWindows));

        // A later start keeps what the user chose since.
        defaults.set(PreferenceKey::maxCommitCount, 300);
        defaults.set(PreferenceKey::theme, QStringLiteral("light"));
        delegate.applicationWillFinishLaunching();
        EXPECT_EQ(defaults.value(PreferenceKey::maxCommitCount), 300);
        EXPECT_EQ(defaults.value(PreferenceKey::theme), QStringLiteral("light"));
    }
}

TEST(StartupBannerTest, BannerCarriesChannelGitAndWebSite)
{
    windowTestApplication();
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("settings.ini")));
    // Nothing is stored yet, so this is the default channel; storing 1 below switches the same
    // line to stable.
    EXPECT_TRUE(AppDelegate::welcome(defaults).contains(QStringLiteral("Update Channel: develop")));
    defaults.set(PreferenceKey::applicationUpdateChannel, 1);
    const QString banner = AppDelegate::welcome(defaults);
    EXPECT_TRUE(banner.startsWith(u'\n'));
    EXPECT_TRUE(banner.contains(QStringLiteral("Update Channel: stable")));
    // Only the label is checked, because what follows it depends on the machine.
    EXPECT_TRUE(banner.contains(QStringLiteral("Git: ")));
}

TEST(StartupAppearanceTest, OnlyTheExactThemeNamesForceAPalette)
{
    windowTestApplication();
    // Has to be read before the first applyAppearance, which may replace the palette of the whole
    // application.
    const bool systemIsDark = Theme::isDark(QApplication::palette());
    struct Case {
        std::optional<QString> theme;
        bool dark;
    };
    // Names match by exact case, so Dark counts as unknown and follows the system, as does no
    // stored theme. The forced themes come first, so the later cases also show that a forced
    // palette is undone, and the last one leaves the system's look for other tests.
    const Case cases[] = {{"dark", true}, {"light", false}, {"Dark", systemIsDark}, {"system", systemIsDark},
                          {std::nullopt, systemIsDark}};
    for (const Case& c : cases) {
        AppDelegate::applyAppearance(c.theme);
        EXPECT_EQ(Theme::isDark(QApplication::palette()), c.dark) << c.theme.value_or("none").toStdString();
    }
}

} // namespace
