// Every way a main window is placed keeps it whole on a screen of 1,024 by 768: a restored frame
// partly below or beside the screen, a new window beside a full one, a tab moved out, a switched
// workspace and merged windows.

#include "WindowTestSupport.h"

#include "Toolbar/ToolbarManager.h"
#include "Window/Session/Session.h"
#include "support/WaitFor.h"
#include "ui/PopupMenus.h"
#include "ui/SmallScreen.h"

#include <QMenuBar>
#include <QScreen>
#include <QToolButton>

using namespace krel;
using namespace krel::test;

namespace {

[[maybe_unused]] const auto* const smallScreen = ::testing::AddGlobalTestEnvironment(new SmallScreen("WindowPlacementTest"));

class WindowPlacementTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        saved_ = manager().session;
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        manager().session = saved_;
    }
    // Each shown main window, whole on the screen.
    void expectAllOnScreen(const char* after)
    {
        SCOPED_TRACE(after);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        ASSERT_EQ(screen, QRect(0, 0, 1024, 768));
        ASSERT_FALSE(mainWindows().empty());
        // Fitted again once the desktop framed it.
        waitFor([&] {
            return std::ranges::all_of(mainWindows(), [&](const MainWindow* window) { return screen.contains(window->frameGeometry()); });
        });
        for (MainWindow* window : mainWindows())
            EXPECT_TRUE(screen.contains(window->frameGeometry()))
                << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
                << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    }
    static Window windowAt(const QRectF& frame, QStringList tabs) { return Window{frame, false, std::move(tabs), 0}; }

    Session saved_;
};

TEST_F(WindowPlacementTest, EveryWayAWindowIsPlacedKeepsItWholeOnTheScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1024, 768));
    TestRepo a, b, c;
    for (TestRepo* repo : {&a, &b, &c})
        repo->commitFile("a.txt", "one\n", "first");
    const auto path = [](const TestRepo& repo) { return QString::fromStdString(repo.path()); };

    // A restart brings back a window saved partly below and beside the screen, and one as large
    // as the screen but moved off it by 24 points.
    Session session = saved_;
    session.workspaces = {
        Workspace{"Home", {windowAt(QRectF(0, 0, 900, 700), {path(c)})}, 0},
        Workspace{"Work",
                  {windowAt(QRectF(322, 222, 702, 768), {path(a)}), windowAt(QRectF(24, 24, 1024, 768), {path(b)})},
                  0},
    };
    session.activeWorkspaceIndex = 1;
    bool restored = false;
    manager().restoreSession(session, std::nullopt, std::nullopt, [&](bool) { restored = true; });
    ASSERT_TRUE(waitFor([&] { return restored && mainWindows().size() == 2; }));
    expectAllOnScreen("restoring the session");

    // File › New Window beside them.
    KrelWindowController* tabA = tabShowing(a.path());
    ASSERT_TRUE(tabA);
    MainWindow* windowA = tabA->mainWindow();
    for (QAction* menu : windowA->menuBar()->actions())
        if (menu->menu() && menu->text() == QStringLiteral("&File"))
            for (QAction* item : menu->menu()->actions())
                if (item->text() == QStringLiteral("New Window"))
                    item->trigger();
    ASSERT_TRUE(waitFor([&] { return mainWindows().size() == 3; }));
    expectAllOnScreen("File, New Window");

    // Move Tab to New Window out of the window as large as the screen.
    KrelWindowController* tabB = tabShowing(b.path());
    ASSERT_TRUE(tabB);
    MainWindow* windowB = tabB->mainWindow();
    ASSERT_TRUE(open(c.path(), tabB->gitModule()));
    windowB->selectWindow(tabB);
    windowMenuItem(windowB, QStringLiteral("Move Tab to New Window"))->trigger();
    ASSERT_TRUE(waitFor([&] { return mainWindows().size() == 4; }));
    expectAllOnScreen("Move Tab to New Window");

    // Merge All Windows, then the toolbar's workspaces menu.
    windowMenuItem(windowA, QStringLiteral("Merge All Windows"))->trigger();
    ASSERT_TRUE(waitFor([&] { return mainWindows().size() == 1; }));
    expectAllOnScreen("Merge All Windows");
    ToolbarManager* toolbar = windowA->toolbarManager();
    QToolButton* button = toolbar->workspacesPopUpButton();
    ASSERT_TRUE(chooseFromPopup([&] {
        toolbar->menuNeedsUpdate(button->menu());
        button->showMenu();
    }, QStringLiteral("Home")));
    ASSERT_TRUE(waitFor([&] {
        return manager().session.activeWorkspaceIndex == 0 && !mainWindows().empty() && tabShowing(c.path()) && !manager().isOpening();
    }));
    expectAllOnScreen("switching the workspace");
}

} // namespace
