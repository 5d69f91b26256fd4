/*
 * Drives real main windows through keys, mouse events and menu actions to check how tabs travel
 * between them. The fixture creates two repositories with one commit each, and windowWithTwoTabs
 * opens both in one window with the first selected; it returns null when that state is not
 * reached, so tests assert its result before going on. From there a tab is moved out, dragged or
 * merged back, and the result is read from the list of main windows, the tabs each holds, and the
 * window a tab's controller reports.
 */
#include "WindowTestSupport.h"

#include <QAccessible>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "Sheets/KrelSheetController.h"
#include "ui/SmallScreen.h"

using namespace krel;
using namespace krel::test;

namespace {

// Room for a window dragged out beside another.
[[maybe_unused]] const auto* const screen = ::testing::AddGlobalTestEnvironment(new SmallScreen("TabGroupsTest", 1600, 1000));

class TabGroupsTest : public WindowTest {
protected:
    TempDir folder;
    std::vector<TestRepo> repos;
    void SetUp() override
    {
        WindowTest::SetUp();
        setUpSourceFolder();
        // Qt reads an ampersand in tab and menu texts as the mark of a shortcut letter and
        // swallows it unless it is escaped, so the second folder name shows whether a title
        // survives whole.
        for (const char* name : {"one", "two & more"}) {
            const std::string path = folder.file(name);
            runProgram({"git", "init", "-q", path}, folder.path());
            repos.push_back(TestRepo::at(path));
            repos.back().commit("first", {{"f.txt", "x"}});
        }
    }

    // Both repositories as tabs of one window, the first selected.
    MainWindow* windowWithTwoTabs()
    {
        KrelWindowController* first = open(repos[0].path());
        open(repos[1].path());
        // A second window or a missing tab gives null here, before anything is selected, so
        // indexing the first window below cannot run past the list.
        if (mainWindows().size() != 1 || mainWindows()[0]->tabWindows().size() != 2)
            return nullptr;
        MainWindow* window = mainWindows()[0];
        window->selectWindow(first);
        window->activateWindow();
        // Activation arrives later through the event loop, and the tests' key presses depend on
        // the active window.
        return QTest::qWaitForWindowActive(window) ? window : nullptr;
    }


    // Reads the names a screen reader would get. A tab bar's accessible children include its
    // scroll buttons as well as its tabs, hence the check of the role. Without an accessible
    // interface the list stays empty and the comparison fails instead of crashing.
    static QStringList spokenTabNames(MainWindow* window)
    {
        QStringList names;
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window->tabWidget()->tabBar());
        for (int i = 0; bar && i < bar->childCount(); ++i)
            if (bar->child(i)->role() == QAccessible::PageTab)
                names << bar->child(i)->text(QAccessible::Name);
        return names;
    }
};

TEST_F(TabGroupsTest, CtrlPageKeysWalkTheTabsAndAnAmpersandStaysInTheTitle)
{
    MainWindow* window = windowWithTwoTabs();
    ASSERT_TRUE(window);
    EXPECT_EQ(spokenTabNames(window), (QStringList{"one", "two & more"}));
    // No widget may hold the focus, in which case the window takes the key. The target is looked
    // up again before each press because switching tabs can move the focus.
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(keys, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(window->tabWidget()->currentIndex(), 1);
    keys = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(keys, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(window->tabWidget()->currentIndex(), 0) << "wraps around";
    keys = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(keys, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(window->tabWidget()->currentIndex(), 1);
}

// The toolbar's buttons that start work on the repository, by their spoken name.
QList<QToolButton*> repositoryButtons(MainWindow* window)
{
    QList<QToolButton*> found;
    for (QToolButton* button : window->findChildren<QToolButton*>())
        if (QStringList{"Fetch", "Pull", "Push", "Stash"}.contains(button->accessibleName()))
            found << button;
    return found;
}

// A sheet holds its own window only: the other window's toolbar goes on working.
TEST_F(TabGroupsTest, ASheetInOneWindowLeavesTheOtherWindowsButtons)
{
    MainWindow* window = windowWithTwoTabs();
    ASSERT_TRUE(window);
    // The selected tab is the first repository's, and it is the one the menu item moves:
    // afterwards its controller reports the new window, while the old window keeps the second tab.
    KrelWindowController* first = window->selectedWindow();
    windowMenuItem(window, "Move Tab to New Window")->trigger();
    MainWindow* moved = first->mainWindow();
    ASSERT_TRUE(moved && moved != window);
    const auto enabled = [](MainWindow* w) {
        const QList<QToolButton*> buttons = repositoryButtons(w);
        // The count matters: all_of is true for an empty list, so a toolbar without its buttons
        // would otherwise pass as enabled.
        return buttons.size() == 4 && std::all_of(buttons.begin(), buttons.end(), [](QToolButton* b) { return b->isEnabled(); });
    };
    ASSERT_TRUE(waitFor([&] { return enabled(window) && enabled(moved); }));

    moved->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(moved));
    QToolButton* fetch = nullptr;
    for (QToolButton* button : repositoryButtons(moved))
        if (button->accessibleName() == "Fetch")
            fetch = button;
    ASSERT_TRUE(fetch);
    QTest::mouseClick(fetch, Qt::LeftButton);
    // Becomes null when the sheet is destroyed, which is how the wait after Cancel knows it is
    // gone.
    QPointer<KrelSheetController> sheet;
    ASSERT_TRUE(waitFor([&] {
        sheet = moved->findChild<KrelSheetController*>();
        return sheet && sheet->isVisible();
    }));
    EXPECT_FALSE(fetch->isEnabled());
    EXPECT_TRUE(enabled(window));

    QTest::mouseClick(sheet->cancelButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sheet.isNull(); }));
    EXPECT_TRUE(waitFor([&] { return enabled(moved) && enabled(window); }));
}

TEST_F(TabGroupsTest, AMovedTabKeepsItsRepositoryAndMergingBringsItBack)
{
    MainWindow* window = windowWithTwoTabs();
    ASSERT_TRUE(window);
    KrelWindowController* first = window->selectedWindow();
    QAction* single = windowMenuItem(window, "Merge All Windows");
    ASSERT_TRUE(single);
    EXPECT_FALSE(single->isEnabled());
    windowMenuItem(window, "Move Tab to New Window")->trigger();
    ASSERT_EQ(mainWindows().size(), 2u);
    MainWindow* moved = first->mainWindow();
    ASSERT_TRUE(moved && moved != window);
    EXPECT_EQ(moved->tabWindows(), QList<KrelWindowController*>{first});
    EXPECT_EQ(window->tabWindows().size(), 1);
    EXPECT_TRUE(moved->isVisible());
    // The temporary folder may be reached through a symbolic link, so the expected path is
    // resolved before it is compared with the work tree.
    EXPECT_EQ(first->gitModule()->workTree().toStdString(), QDir(QString::fromStdString(repos[0].path())).canonicalPath().toStdString());
    // Its only tab stays.
    EXPECT_FALSE(windowMenuItem(moved, "Move Tab to New Window")->isEnabled());
    // A key goes from window to window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(moved));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : moved, Qt::Key_QuoteLeft,
                    Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));

    QAction* merge = windowMenuItem(window, "Merge All Windows");
    ASSERT_TRUE(merge && merge->isEnabled());
    merge->trigger();
    EXPECT_TRUE(waitFor([&] { return mainWindows().size() == 1; }));
    // The window whose menu asked for the merge is the one that survives, and the same controller
    // returns to it rather than a new one being opened.
    EXPECT_EQ(window->tabWindows().size(), 2);
    EXPECT_EQ(first->mainWindow(), window);
}

TEST_F(TabGroupsTest, ATabDraggedOutOpensItsOwnWindowAndDraggedOntoAnotherJoinsIt)
{
    MainWindow* window = windowWithTwoTabs();
    ASSERT_TRUE(window);
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1600, 1000));
    window->setFrame(QRectF(0, 0, 900, 500));
    QTabBar* bar = window->tabWidget()->tabBar();
    KrelWindowController* second = window->tabWindows()[1];
    // The drop point follows from the frame: 900 by 500 from the origin ends at (899, 499), so 50
    // further each way is (949, 549). Adding a width of about 900 passes the screen's 1600.
    const QPoint grab = bar->tabRect(1).center();
    // Let go where a window of that size runs past the screen's edge: it opens there all the same.
    const QPoint dropped = window->frameGeometry().bottomRight() + QPoint(50, 50);
    ASSERT_GT(dropped.x() + window->width(), 1600);
    // Mouse events carry positions local to the widget, so the screen point is mapped back into
    // the bar, where it lies outside the bar's own rectangle.
    const QPoint away = bar->mapFromGlobal(dropped);
    QTest::mousePress(bar, Qt::LeftButton, {}, grab);
    QTest::mouseMove(bar, away);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, away);
    ASSERT_TRUE(waitFor([&] { return mainWindows().size() == 2; }));
    MainWindow* own = second->mainWindow();
    ASSERT_TRUE(own && own != window);
    EXPECT_EQ(window->tabWindows().size(), 1);
    // Where it was let go, give or take the frame the platform draws around it.
    EXPECT_LE((own->geometry().topLeft() - dropped).manhattanLength(), 8)
        << own->geometry().x() << "," << own->geometry().y() << " for " << dropped.x() << "," << dropped.y();
    // Together with the position check this means the new window was made smaller: from x 949
    // about 651 pixels remain, less than the old width.
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(own->frameGeometry()));

    // Let go over the first window, it joins that window's tabs.
    own->setFrame(QRectF(150, 180, 640, 400));
    QTabBar* ownBar = own->tabWidget()->tabBar();
    // The second window now starts at (150, 180), so a point 60 pixels into the first window is
    // covered by the first alone, and the drop has one possible target.
    const QPoint over = ownBar->mapFromGlobal(window->geometry().topLeft() + QPoint(60, 60));
    QTest::mousePress(ownBar, Qt::LeftButton, {}, ownBar->tabRect(0).center());
    QTest::mouseMove(ownBar, over);
    QTest::mouseRelease(ownBar, Qt::LeftButton, {}, over);
    ASSERT_TRUE(waitFor([&] { return mainWindows().size() == 1; }));
    EXPECT_EQ(second->mainWindow(), window);
    EXPECT_EQ(window->selectedWindow(), second);

    // A tab let go inside its own window only moves along the bar.
    QTest::mousePress(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->tabRect(0).center() + QPoint(0, 200));
    // Lets pending events run first, so that a window opened late would still be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(mainWindows().size(), 1u);
}

} // namespace
