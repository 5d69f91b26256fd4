#include "WindowTestSupport.h"
#include "ui/GivenServices.h"
#include "ui/OutOfSight.h"

#include "Commands/Remote/Push/PushWindowController.h"

#include "QuickLaunch/CommandTextField.h"
#include "QuickLaunch/QuickLaunch.h"
#include "QuickLaunch/QuickLaunchListModel.h"
#include "QuickLaunch/QuickLaunchWindowController.h"
#include "Toolbar/ToolbarManager.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QWindow>

#include <optional>

using namespace krel;
using namespace krel::test;

namespace {

// What the user meets moving between windows and workspaces, each through the shown windows.
class WindowsAndWorkspacesTest : public WindowTest {
protected:
    TestRepo a, b, c, d;
    Session saved_;
    void SetUp() override
    {
        WindowTest::SetUp();
        setUpSourceFolder();
        saved_ = manager().session;
        for (TestRepo* repo : {&a, &b, &c, &d})
            repo->commit("first", {{"f.txt", "x"}});
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        manager().session = saved_;
    }
    static QString canonical(const TestRepo& repo) { return QDir(QString::fromStdString(repo.path())).canonicalPath(); }
    static QRect screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // A window of `repos` as tabs in order, at `frame`.
    MainWindow* windowOf(std::initializer_list<const TestRepo*> repos, const QRectF& frame)
    {
        manager().openNewWindow(frame);
        KrelWindowController* previous = nullptr;
        for (const TestRepo* repo : repos)
            previous = open(repo->path(), previous ? previous->gitModule() : nullptr);
        return previous ? previous->mainWindow() : nullptr;
    }
    static std::vector<MainWindow*> windowsInOrder() { return testWindows().mainWindows(); }
};

// Two windows closed one after the other came back as one, the tabs in reverse.
TEST_F(WindowsAndWorkspacesTest, ClosedWindowsComeBackEachInItsFrameWithItsTabsInOrder)
{
    const QRectF first(20, 30, 660, 420), second(100, 140, 680, 430);
    MainWindow* one = windowOf({&a, &b, &c}, first);
    one->selectWindow(one->tabWindows()[1]);
    MainWindow* two = windowOf({&d}, second);
    ASSERT_TRUE(one && two && one != two);
    one->close();
    two->close();
    ASSERT_TRUE(waitFor([&] { return mainWindows().empty(); }));

    EXPECT_TRUE(AppDelegate::instance().applicationShouldOpenUntitledFile(true));
    ASSERT_TRUE(waitFor([&] { return windowsInOrder().size() == 2 && manager().managedWindows().size() == 4; }));
    const auto windows = windowsInOrder();
    EXPECT_EQ(tabPaths(windows[0]), (QStringList{canonical(a), canonical(b), canonical(c)}));
    EXPECT_EQ(windows[0]->selectedWindow()->gitModule()->path(), canonical(b));
    EXPECT_EQ(windows[0]->frame(), first);
    EXPECT_EQ(tabPaths(windows[1]), QStringList{canonical(d)});
    EXPECT_EQ(windows[1]->frame(), second);
    // What a quit saves now is both.
    const Session captured = manager().captureSession(manager().session);
    EXPECT_EQ(captured.workspaces[captured.activeWorkspaceIndex].windows.size(), 2);
}

// Every window of the workspace switched to was given the frame of the window switched from.
TEST_F(WindowsAndWorkspacesTest, SwitchingWorkspacesGivesEachWindowItsOwnFrame)
{
    windowOf({&a}, QRectF(300, 300, 640, 400));
    const int work = manager().session.activeWorkspaceIndex;
    const int home = work == 0 ? 1 : 0;
    const QRectF first(10, 20, 660, 420), second(120, 150, 670, 410);
    Session session = manager().session;
    session.workspaces[home].windows = {Window{first, false, {canonical(b)}, 0}, Window{second, false, {canonical(c)}, 0}};
    session.workspaces[home].activeWindowIndex = 1;
    manager().session = session;
    MainWindow* window = mainWindows().front();
    QToolButton* button = window->toolbarManager()->workspacesPopUpButton();
    window->toolbarManager()->menuNeedsUpdate(button->menu());
    QAction* item = nullptr;
    for (QAction* entry : button->menu()->actions())
        if (entry->text() == session.workspaces[home].name)
            item = entry;
    ASSERT_TRUE(item);
    item->trigger();
    ASSERT_TRUE(waitFor([&] { return windowsInOrder().size() == 2 && manager().managedWindows().size() == 2; }));
    EXPECT_EQ(windowsInOrder()[0]->frame(), first);
    EXPECT_EQ(windowsInOrder()[1]->frame(), second);
}

// Two workspaces of one name read apart in the toolbar's menu, and the second is the one chosen.
TEST_F(WindowsAndWorkspacesTest, WorkspacesOfOneNameReadApartInTheToolbarMenu)
{
    windowOf({&a}, QRectF(300, 300, 640, 400));
    Session session = manager().session;
    session.workspaces = {Workspace{QStringLiteral("Work"), {}, -1}, Workspace{QStringLiteral("Same"), {}, -1},
                          Workspace{QStringLiteral("Same"), {Window{QRectF(10, 20, 660, 420), false, {canonical(b)}, 0}}, 0}};
    session.activeWorkspaceIndex = 0;
    manager().session = session;
    MainWindow* window = mainWindows().front();
    QToolButton* button = window->toolbarManager()->workspacesPopUpButton();
    window->toolbarManager()->menuNeedsUpdate(button->menu());
    QStringList texts;
    QAction* second = nullptr;
    for (QAction* entry : button->menu()->actions())
        if (entry->isCheckable()) {
            texts << entry->text();
            second = texts.size() == 3 ? entry : second;
        }
    EXPECT_EQ(texts, (QStringList{"Work", "Same \u2014 Workspace 2 of 3", "Same \u2014 Workspace 3 of 3"}));
    ASSERT_TRUE(second);
    second->trigger();
    EXPECT_TRUE(waitFor([&] { return manager().session.activeWorkspaceIndex == 2 && tabShowing(b.path()); }));
}

// Moved out of a window as wide as the screen, the new window stepped right and ran off it, and
// came back there after every restart.
TEST_F(WindowsAndWorkspacesTest, ATabMovedOutOfAFullWidthWindowGetsAWindowWholeOnTheScreenAlsoAfterARestart)
{
    MainWindow* window = windowOf({&a, &b}, QRectF(screen()));
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    windowMenuItem(window, "Move Tab to New Window")->trigger();
    ASSERT_EQ(windowsInOrder().size(), 2u);
    for (MainWindow* shown : windowsInOrder())
        EXPECT_TRUE(screen().contains(shown->geometry())) << shown->geometry().x() << "," << shown->geometry().width();
    EXPECT_NE(windowsInOrder()[0]->geometry().topLeft(), windowsInOrder()[1]->geometry().topLeft());

    const Session captured = manager().captureSession(manager().session);
    manager().restoreSession(captured, std::nullopt, std::nullopt);
    ASSERT_TRUE(waitFor([&] { return windowsInOrder().size() == 2 && manager().managedWindows().size() == 2; }));
    const auto& saved = captured.workspaces[captured.activeWorkspaceIndex].windows;
    for (size_t w = 0; w < 2; ++w) {
        EXPECT_TRUE(screen().contains(windowsInOrder()[w]->geometry())) << "window " << w;
        EXPECT_EQ(windowsInOrder()[w]->frame(), saved[qsizetype(w)].frame)
            << "window " << w << ": " << windowsInOrder()[w]->frame().x() << " " << saved[qsizetype(w)].frame.x() << " "
            << windowsInOrder()[w]->frame().width() << " " << saved[qsizetype(w)].frame.width();
    }
}

// A tab let go over another window's bar took the place after that window's selected tab.
TEST_F(WindowsAndWorkspacesTest, ATabDroppedOnAnotherWindowsBarTakesThePlaceItWasDroppedAt)
{
    MainWindow* target = windowOf({&a, &b, &c}, QRectF(0, 0, 700, 400));
    MainWindow* source = windowOf({&d}, QRectF(60, 450, 640, 400));
    ASSERT_TRUE(target && source);
    target->selectWindow(target->tabWindows()[2]);
    QTabBar* into = target->tabWidget()->tabBar();
    QTabBar* bar = source->tabWidget()->tabBar();
    // Over the first half of the first tab: before it.
    const QPoint over = bar->mapFromGlobal(into->mapToGlobal(into->tabRect(0).center() - QPoint(10, 0)));
    QTest::mousePress(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QTest::mouseMove(bar, over);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, over);
    ASSERT_TRUE(waitFor([&] { return windowsInOrder().size() == 1; }));
    EXPECT_EQ(tabPaths(target), (QStringList{canonical(d), canonical(a), canonical(b), canonical(c)}));
}

// A long workspace name took the toolbar's width from the other items' captions ("ick Laur").
TEST_F(WindowsAndWorkspacesTest, ALongWorkspaceNameLeavesTheOtherCaptionsWhole)
{
    const QString name = QStringLiteral("Customer projects of the eastern region maintained by Patrick Laurent");
    Session session = manager().session;
    session.workspaces[session.activeWorkspaceIndex].name = name;
    manager().session = session;
    MainWindow* window = windowOf({&a}, QRectF(0, 0, 700, 400));
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QCoreApplication::processEvents();
    for (const QLabel* caption : window->toolbar()->findChildren<QLabel*>(QStringLiteral("caption"))) {
        if (!caption->isVisible())
            continue;
        EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text())) << caption->text().toStdString();
    }
    const QLabel* workspace = window->toolbar()->findChild<QWidget*>(QStringLiteral("workspaces"))->findChild<QLabel*>();
    EXPECT_EQ(workspace->toolTip(), name);
    EXPECT_NE(workspace->text(), name);
}

// From a repository-manager tab the palette offered no command at all.
TEST_F(WindowsAndWorkspacesTest, QuickLaunchOnARepositoryManagerTabSwitchesWorkspaces)
{
    giveQuickLaunch();
    MainWindow* window = manager().openNewWindow()->mainWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const int before = manager().session.activeWorkspaceIndex;
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QuickLaunchWindowController* palette = QuickLaunch::current();
    ASSERT_TRUE(palette);
    QLineEdit* query = palette->commandTextField()->queryTextField();
    QTest::keyClicks(query, QStringLiteral("switch workspace"));
    const auto selectedTitle = [palette] {
        const CommandProviderItem* item = palette->model()->item(palette->selectedRow());
        return item ? item->title : QString();
    };
    ASSERT_TRUE(waitFor([&] { return selectedTitle() == QStringLiteral("Switch Workspace"); })) << selectedTitle().toStdString();
    QTest::keyClick(query, Qt::Key_Return);
    const QString other = manager().session.workspaces[before == 0 ? 1 : 0].name;
    ASSERT_TRUE(waitFor([&] { return selectedTitle() == other; })) << selectedTitle().toStdString();
    QTest::keyClick(query, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return manager().session.activeWorkspaceIndex == (before == 0 ? 1 : 0); }));
}

// `krel <folder>` handed to the running application while a sheet waited on the tab in front put
// the new tab in front of it: the Push sheet then looked like that tab's, yet pushed its own.
TEST_F(WindowsAndWorkspacesTest, ARepositoryHandedOverWhileASheetWaitsOpensBehindTheSheetsTab)
{
    TestRepo origin(TestRepo::Kind::Bare);
    a.git({"remote", "add", "origin", origin.path()});
    KrelWindowController* tab = openShown(a);
    MainWindow* window = tab->mainWindow();
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    auto* sheet = waitForNewWindow<PushWindowController>();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));

    std::optional<QString> answered;
    AppDelegate::instance().handleCommandLine({"krel", QString::fromStdString(b.path())}, QDir::tempPath(),
                                              [&](const QString& failures) { answered = failures; });
    ASSERT_TRUE(waitFor([&] { return answered.has_value(); }));
    EXPECT_EQ(answered->toStdString(), "");
    EXPECT_EQ(tabPaths(window), (QStringList{QString::fromStdString(a.path()), QString::fromStdString(b.path())}));
    EXPECT_EQ(window->selectedWindow(), tab);
    EXPECT_TRUE(sheet->isVisible());
    QTest::keyClick(sheet, Qt::Key_Escape);
}

// How often the window system moved a window.
class MovesSeen : public QObject {
public:
    explicit MovesSeen(QWidget* window) : QObject(window) { window->installEventFilter(this); }
    size_t count() const { return seen_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move)
            ++seen_;
        return false;
    }

private:
    size_t seen_ = 0;
};

// Ctrl+Shift+P right after a later launch brought the window forward: the window manager, mapping
// the Push sheet, put it at the screen's corner with its title bar off the screen after it had
// been placed over its window. Here the test stands in for that window manager.
TEST_F(WindowsAndWorkspacesTest, ASheetTheWindowManagerPutsOffTheScreenGoesBackOverItsWindow)
{
    TestRepo origin(TestRepo::Kind::Bare);
    a.git({"remote", "add", "origin", origin.path()});
    KrelWindowController* tab = openShown(a);
    MainWindow* window = tab->mainWindow();
    window->setGeometry(screen().adjusted(screen().width() / 4, screen().height() / 4, 0, 0));
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    auto* sheet = waitForNewWindow<PushWindowController>();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    ASSERT_TRUE(waitFor([&] { return awayFromItsWindow(sheet).isEmpty(); })) << awayFromItsWindow(sheet).toStdString();
    const auto* moves = new MovesSeen(sheet);

    // Its top above the screen's, and half of it past the bottom right corner.
    for (const QPoint place : {screen().topLeft() - QPoint(0, 30), screen().bottomRight() - QPoint(sheet->width(), sheet->height()) / 2}) {
        const size_t before = moves->count();
        sheet->windowHandle()->setPosition(place);
        ASSERT_TRUE(waitFor([&] { return moves->count() > before; }));
        EXPECT_TRUE(waitFor([&] { return screen().contains(sheet->frameGeometry()) && awayFromItsWindow(sheet).isEmpty(); }))
            << place.x() << "," << place.y() << ": " << awayFromItsWindow(sheet).toStdString();
    }
    // Where the user puts it on the screen, it stays.
    const size_t before = moves->count();
    sheet->windowHandle()->setPosition(screen().topLeft() + QPoint(40, 60));
    ASSERT_TRUE(waitFor([&] { return moves->count() > before; }));
    const QPoint chosen = sheet->geometry().topLeft();
    QTest::qWait(0);
    EXPECT_EQ(sheet->geometry().topLeft(), chosen);
    QTest::keyClick(sheet, Qt::Key_Escape);
}

} // namespace
