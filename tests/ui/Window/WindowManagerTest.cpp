/*
 * Drives the window manager with real main windows and tabs and checks what it opens, closes,
 * records, captures and restores. Each test starts without main windows but with three small
 * repositories, opens them through the base fixture's helpers, then compares the tabs' paths, in
 * tab order, with resolved ones. The manager and its session are shared by the tests, so what one
 * writes there stays until it is set again. Restoring and switching report through callbacks,
 * which the tests wait for before they look at the windows.
 */
#include "WindowTestSupport.h"

#include "Sheets/ErrorWindowController.h"
#include "support/LogCapture.h"

#include <QTextEdit>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

using namespace krel;
using namespace krel::test;

namespace {

class WindowManagerTest : public WindowTest {
protected:
    TestRepo a, b, c;
    void SetUp() override
    {
        // The base goes first: it creates the application with its private settings folders, and
        // only then is the shared repository list touched.
        WindowTest::SetUp();
        setUpSourceFolder();
        for (TestRepo* repo : {&a, &b, &c})
            repo->commit("first", {{"f.txt", "x"}});
    }
    // Tabs report resolved paths, so a temporary path that runs through a symbolic link must be
    // resolved before the two can match. The repository must still be on disk: canonicalPath() is
    // empty for a folder that does not exist.
    static QString canonical(const TestRepo& repo) { return QDir(QString::fromStdString(repo.path())).canonicalPath(); }
};

TEST_F(WindowManagerTest, OpeningFromTheRepositoryManagerTabTurnsThatTabIntoTheRepository)
{
    // This window holds a manager tab, which has no repository. Opening one reuses its controller,
    // hence the same pointer and still one window.
    KrelWindowController* manager = this->manager().openNewWindow();
    KrelWindowController* opened = open(a.path());
    EXPECT_EQ(opened, manager);
    ASSERT_EQ(mainWindows().size(), 1u);
    EXPECT_EQ(tabPaths(mainWindows()[0]), QStringList{canonical(a)});
}

TEST_F(WindowManagerTest, AnOpenRepositoryIsFocusedNotDuplicated)
{
    KrelWindowController* first = open(a.path());
    KrelWindowController* second = open(b.path());
    ASSERT_EQ(mainWindows().size(), 1u);
    MainWindow* window = mainWindows()[0];
    EXPECT_EQ(tabPaths(window), (QStringList{canonical(a), canonical(b)}));
    EXPECT_EQ(window->selectedWindow(), second);

    // Through a subfolder, too.
    EXPECT_EQ(open(a.path() + "/."), first);
    // The added "/." spells the same folder differently, yet the open tab is found: it is selected
    // again and the count stays at two.
    EXPECT_EQ(window->selectedWindow(), first);
    EXPECT_EQ(window->tabWindows().size(), 2);
}

TEST_F(WindowManagerTest, TabOpenedAfterARepositoryIsPlacedRightAfterIt)
{
    KrelWindowController* first = open(a.path());
    open(b.path());
    // The second argument is the repository to open next to: c lands at index 1, between a and b,
    // although b was already there.
    open(c.path(), first->gitModule());
    EXPECT_EQ(tabPaths(mainWindows()[0]), (QStringList{canonical(a), canonical(c), canonical(b)}));
}

TEST_F(WindowManagerTest, WithNoWindowARepositoryOpensInANewWindowAndAManagerTabGivesWay)
{
    EXPECT_TRUE(mainWindows().empty());
    open(a.path());
    ASSERT_EQ(mainWindows().size(), 1u);

    // A manager tab added beside a repository closes once another repository opens.
    MainWindow* window = mainWindows()[0];
    manager().openNewTab(window->selectedWindow());
    manager().openNewTab(window->selectedWindow()); // selects the existing manager tab
    // Two calls leave one manager tab. tabPaths() writes "<manager>" for a tab without a
    // repository.
    EXPECT_EQ(tabPaths(window), (QStringList{canonical(a), QStringLiteral("<manager>")}));
    open(b.path());
    EXPECT_EQ(tabPaths(window), (QStringList{canonical(a), canonical(b)}));
}

TEST_F(WindowManagerTest, FailedOpenIsLoggedAndChangesNothing)
{
    open(a.path());
    TempDir notARepository;
    // Two ways to fail: a folder that exists but holds no repository, and one that does not exist.
    for (const std::string& path : {notARepository.path(), notARepository.path() + "/missing"}) {
        // A new capture for each path keeps the first error out of the second comparison, which
        // expects exactly one message.
        LogCapture log(LogLevel::Error);
        // Not open(), which would turn the expected error into a test failure.
        const auto result = tryOpen(path);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(log.messages(LogLevel::Error), QStringList{result.error().description()});
        EXPECT_TRUE(result.error().description().contains(QString::fromStdString(path)));
    }
    EXPECT_EQ(tabPaths(mainWindows()[0]), QStringList{canonical(a)});
}

// A window closed whole comes back as it was (WindowsAndWorkspacesTest); tabs closed one by one
// come back together, the last closed first.
TEST_F(WindowManagerTest, TabsClosedTogetherAreReopenedAsOneWindowLastClosedFirst)
{
    // Closes from the first tab to the last, so c is the last closed of a, b and c. It captures
    // nothing, hence testWindows() in place of the fixture's accessors.
    const auto closeTabsOneByOne = [] {
        for (KrelWindowController* tab : testWindows().mainWindows().front()->tabWindows())
            tab->closeWindow();
    };
    open(a.path());
    open(b.path());
    open(c.path());
    closeTabsOneByOne();
    // One record for each tab, although all three shared a window.
    EXPECT_EQ(manager().closedWindows().size(), 3u);
    const auto reopened = manager().closedWindowsSession(manager().session);
    ASSERT_TRUE(reopened);
    const Workspace& workspace = reopened->workspaces[reopened->activeWorkspaceIndex];
    ASSERT_EQ(workspace.windows.size(), 1);
    // Closed as a, b, c, they come back as c, b, a, with c, the last closed, active at index 0.
    EXPECT_EQ(workspace.windows[0].tabs, (QStringList{canonical(c), canonical(b), canonical(a)}));
    EXPECT_EQ(workspace.windows[0].activeTabIndex, 0);
    EXPECT_TRUE(manager().closedWindows().empty());

    // The reopening path of the application restores exactly that.
    open(a.path());
    open(b.path());
    closeTabsOneByOne();
    AppDelegate::instance().applicationShouldOpenUntitledFile(true);
    // Reopening may finish after the call returns, so wait for both tabs before reading their
    // paths.
    EXPECT_TRUE(waitFor([&] { return mainWindows().size() == 1 && mainWindows()[0]->tabWindows().size() == 2; }));
    EXPECT_EQ(tabPaths(mainWindows()[0]), (QStringList{canonical(b), canonical(a)}));
    EXPECT_EQ(mainWindows()[0]->selectedWindow()->gitModule()->path(), canonical(b));
}

TEST_F(WindowManagerTest, ASingleClosedWindowIsNotReopened)
{
    open(a.path());
    mainWindows()[0]->close();
    // One closed window gives no session, and the record is empty afterwards. The delegate thus
    // has nothing to bring back and opens a manager tab instead.
    EXPECT_FALSE(manager().closedWindowsSession(manager().session));
    EXPECT_TRUE(manager().closedWindows().empty());
    EXPECT_TRUE(AppDelegate::instance().applicationShouldOpenUntitledFile(true));
    ASSERT_EQ(mainWindows().size(), 1u);
    EXPECT_EQ(tabPaths(mainWindows()[0]), QStringList{QStringLiteral("<manager>")});
    EXPECT_FALSE(AppDelegate::instance().applicationShouldOpenUntitledFile(false));
    EXPECT_EQ(mainWindows().size(), 1u);
}

TEST_F(WindowManagerTest, CaptureAndRestoreKeepWindowsTabsAndTheirOrder)
{
    open(a.path());
    open(b.path());
    KrelWindowController* third = open(c.path());
    mainWindows()[0]->selectWindow(third);
    const Session captured = manager().captureSession(manager().session);
    const Workspace& workspace = captured.workspaces[captured.activeWorkspaceIndex];
    EXPECT_EQ(workspace.name, QStringLiteral("Work"));
    ASSERT_EQ(workspace.windows.size(), 1);
    EXPECT_EQ(workspace.windows[0].tabs, (QStringList{canonical(a), canonical(b), canonical(c)}));
    EXPECT_EQ(workspace.windows[0].activeTabIndex, 2);

    // A second window and a repository that went away meanwhile.
    Session session = captured;
    Workspace& restored = session.workspaces[session.activeWorkspaceIndex];
    // The tabs become a, missing, b, c, so c moves from index 2 to 3 and the active index follows
    // it. Once the missing one is dropped, c must still be the selected tab, not whatever then
    // sits at the old number.
    restored.windows[0].tabs.insert(1, QStringLiteral("/no/such/repository"));
    restored.windows[0].activeTabIndex = 3;
    // b is now in both windows. Restoring keeps it twice, whereas opening an open repository only
    // focuses its tab.
    restored.windows.append(Window{QRectF(10, 10, 700, 500), false, {canonical(b)}, 0});
    restored.activeWindowIndex = 0;

    LogCapture log(LogLevel::Info);
    // Empty until the callback runs, which tells "not finished" from "finished with nothing
    // opened".
    std::optional<bool> done;
    manager().restoreSession(session, std::nullopt, std::nullopt, [&](bool any) { done = any; });
    ASSERT_TRUE(waitFor([&] { return done.has_value(); }));
    EXPECT_TRUE(*done);
    // The message counts the tabs asked for, the missing one included: 4, not the 3 that open.
    EXPECT_TRUE(log.messages(LogLevel::Info)
                    .contains(QStringLiteral("Restore workspace 'Work' with 2 windows and 4, 1 tabs")));
    EXPECT_TRUE(log.messages(LogLevel::Error)
                    .contains(QStringLiteral("The folder '/no/such/repository' does not exist: it was deleted, moved or renamed.")));
    EXPECT_TRUE(manager().closedWindows().empty()); // closing all records nothing

    const auto windows = mainWindows();
    ASSERT_EQ(windows.size(), 2u);
    // mainWindows() promises no order, so the windows are told apart by their number of tabs.
    MainWindow* first = tabPaths(windows[0]).size() == 3 ? windows[0] : windows[1];
    MainWindow* second = first == windows[0] ? windows[1] : windows[0];
    EXPECT_EQ(tabPaths(first), (QStringList{canonical(a), canonical(b), canonical(c)}));
    EXPECT_EQ(first->selectedWindow()->gitModule()->path(), canonical(c));
    EXPECT_EQ(tabPaths(second), QStringList{canonical(b)});
    EXPECT_EQ(second->frame().size(), QSizeF(700, 500));
    // The tab left out is named on the window in front, not only in the log.
    auto* notice = first->findChild<ErrorWindowController*>();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->errorTextView()->toPlainText().contains(QStringLiteral("/no/such/repository")));
}

TEST_F(WindowManagerTest, RestoringOnlyMissingRepositoriesOpensNoWindow)
{
    Session session = manager().session;
    session.workspaces[session.activeWorkspaceIndex].windows = {Window{QRectF(0, 0, 800, 600), false,
                                                                       {QStringLiteral("/no/such")}, 0}};
    std::optional<bool> done;
    manager().restoreSession(session, std::nullopt, std::nullopt, [&](bool any) { done = any; });
    ASSERT_TRUE(waitFor([&] { return done.has_value(); }));
    // False because not one tab could be opened; the window is left out rather than shown empty.
    EXPECT_FALSE(*done);
    EXPECT_TRUE(mainWindows().empty());
}

TEST_F(WindowManagerTest, NewWindowsWithTheDefaultFrameOrMostlyOffScreenAreCentred)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRectF kept(screen.left() + 20, screen.top() + 20, 660, 420);
    struct Case {
        std::optional<QRectF> frame; // none: the session's last frame
        bool centred;
        std::optional<QRectF> placed; // where it comes, when not where it was asked
    };
    // On a screen of 1024 by 768 at the origin, the third frame starts at x = 844 and shows 180 of
    // its 660 points, so it is centred. The fourth starts at 20 + 594 = 614 and shows 410, so it
    // only moves left to 1024 - 660 = 364. QRect::right() is the last column inside, hence the +
    // 1.
    const Case cases[] = {
        {std::nullopt, true, std::nullopt}, // a fresh session still has the default frame
        {Session::defaultLastWindowFrame, true, std::nullopt},
        {kept.translated(screen.width() - 200, 0), true, std::nullopt},
        // Mostly on the screen: moved in just as far as it stood out.
        {kept.translated(screen.width() - kept.width() / 2 - 100, 0), false,
         QRectF(screen.right() + 1 - kept.width(), kept.top(), kept.width(), kept.height())},
        {kept, false, std::nullopt},
    };
    // The first case passes no frame and falls back to this value, which an earlier test may have
    // changed.
    manager().session.lastWindowFrame = Session::defaultLastWindowFrame;
    for (const Case& c : cases) {
        MainWindow* window = manager().openNewWindow(c.frame)->mainWindow();
        const QRect frame = window->frame().toRect();
        if (c.centred) {
            // Centres of integer rectangles are rounded, so one point of difference is allowed.
            EXPECT_LE((frame.center() - screen.center()).manhattanLength(), 1);
            EXPECT_TRUE(screen.contains(frame));
        } else {
            // The argument of value_or() is evaluated even when placed is set, so each case that
            // is not centred needs a frame.
            EXPECT_EQ(QRectF(frame), c.placed.value_or(*c.frame));
        }
        window->close();
    }
}

TEST_F(WindowManagerTest, SwitchingWorkspacesSavesTheOldOneAndOpensTheOther)
{
    open(a.path());
    const int work = manager().session.activeWorkspaceIndex;
    const int home = work == 0 ? 1 : 0;
    manager().switchWorkspace(work); // already active: nothing happens
    ASSERT_EQ(mainWindows().size(), 1u);

    Session session = manager().session;
    // The other workspace gets b, so that its window cannot be mistaken for the one showing a.
    session.workspaces[home].windows = {Window{QRectF(0, 0, 800, 600), false, {canonical(b)}, 0}};
    session.workspaces[home].activeWindowIndex = 0;
    manager().session = session;
    bool switched = false;
    manager().switchWorkspace(home, [&](bool) { switched = true; });
    ASSERT_TRUE(waitFor([&] { return switched; }));
    EXPECT_EQ(manager().session.activeWorkspaceIndex, home);
    // Switching stored the windows of the workspace it left. value(0) gives a default window if
    // the list is empty, so a lost save fails the comparison instead of reading out of range.
    EXPECT_EQ(manager().session.workspaces[work].windows.value(0).tabs, QStringList{canonical(a)});
    ASSERT_EQ(mainWindows().size(), 1u);
    EXPECT_EQ(tabPaths(mainWindows()[0]), QStringList{canonical(b)});

    // Read back from storage, to show that the switch saved the session and did not only change it
    // in memory.
    const auto saved = Session::read();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->workspaces[work].windows.value(0).tabs, QStringList{canonical(a)});
}

} // namespace
