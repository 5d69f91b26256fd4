#include "ui/RepositoryTab/TabTestSupport.h"

#include "RevisionList/RevisionTableView.h"
#include "Sidebar/Outline/SidebarOutlineView.h"
#include "ui/TabWalk.h"
#include "ui/WithContextMenus.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>

namespace krel::test {
namespace {

class KeyboardContextMenuTest : public WithContextMenus<TabTest> {
protected:
    // Opens the repository in a window that has the keys, in its revision list.
    RevisionTableView* openWithKeysInTheList(const TestRepo& repo)
    {
        RepositoryController* controller = openTab(repo);
        if (!controller)
            return nullptr;
        MainWindow* window = tabOf(controller)->mainWindow();
        window->activateWindow();
        const bool ready = QTest::qWaitForWindowActive(window) &&
                           waitFor([&] { return QApplication::focusWidget() == controller->tableView(); });
        return ready ? controller->tableView() : nullptr;
    }

    // Shift+F10 on the view; the menu named so once it shows, with the keys, null else.
    static QMenu* pressShiftF10(QWidget* view, const QString& menuName)
    {
        QTest::keyPress(view, Qt::Key_F10, Qt::ShiftModifier);
        auto* menu = view->findChild<QMenu*>(menuName);
        if (!menu || !waitFor([&] { return menu->isVisible(); }))
            return nullptr;
        // The open menu has the keys: letting go of Shift there puts back the items Shift swapped.
        QTest::keyRelease(menu, Qt::Key_F10, Qt::ShiftModifier);
        return menu;
    }
};

// A keyboard user opens the menu of the row they moved to with Shift+F10 and runs an item with
// the arrows and Return.
TEST_F(KeyboardContextMenuTest, ShiftF10OpensTheMenuOfTheCurrentRow)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first");
    repo.commitFile("a.txt", "2\n", "second");
    repo.commitFile("a.txt", "3\n", "third");
    RevisionTableView* table = openWithKeysInTheList(repo);
    ASSERT_TRUE(table);

    QTest::keyClick(table, Qt::Key_Down);
    QMenu* menu = pressShiftF10(table, QStringLiteral("RevisionListContextMenu"));
    ASSERT_TRUE(menu);

    QGuiApplication::clipboard()->clear();
    // Up from the top wraps to the last item, Copy Commit SHA.
    QTest::keyClick(menu, Qt::Key_Up);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_TRUE(waitFor([] { return !QGuiApplication::clipboard()->text().isEmpty(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), repo.revParse("main~1"));
    EXPECT_EQ(QApplication::focusWidget(), table) << "the keys go back to the list";
}

// Shift+F10 opens the row's menu on its first item; a click opens it with none.
TEST_F(KeyboardContextMenuTest, AMenuOpenedByKeysStartsOnItsFirstItem)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first");
    RevisionTableView* table = openWithKeysInTheList(repo);
    ASSERT_TRUE(table);
    QMenu* menu = pressShiftF10(table, QStringLiteral("RevisionListContextMenu"));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(waitFor([&] { return menu->activeAction(); }));
    EXPECT_EQ(menu->activeAction(), menu->actions().constFirst()) << menu->activeAction()->text().toStdString();
    EXPECT_EQ(QApplication::activePopupWidget(), menu) << "no submenu opened";
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !QApplication::activePopupWidget(); }));

    const QRect row = table->visualRect(table->model()->index(0, 0));
    QContextMenuEvent click(QContextMenuEvent::Mouse, row.center(), table->viewport()->mapToGlobal(row.center()));
    QApplication::sendEvent(table->viewport(), &click);
    ASSERT_TRUE(waitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
    EXPECT_FALSE(menu->activeAction());
    QTest::keyClick(menu, Qt::Key_Escape);
}

// Tab from the revision list reaches the sidebar; the Menu key's twin opens the branch's menu there
// on its first item, which checks that branch out.
TEST_F(KeyboardContextMenuTest, ShiftF10InTheSidebarChecksOutTheBranchChosenWithTheArrows)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first");
    repo.branch("feature");
    ASSERT_TRUE(openWithKeysInTheList(repo));
    auto* sidebar = tabTo<SidebarOutlineView>();
    ASSERT_TRUE(sidebar) << "Tab reaches the sidebar";
    for (int press = 0; press < 20 && sidebar->currentIndex().data().toString() != "feature"; ++press)
        QTest::keyClick(sidebar, Qt::Key_Down);
    ASSERT_EQ(sidebar->currentIndex().data().toString(), "feature");

    QMenu* menu = pressShiftF10(sidebar, QStringLiteral("SidebarContextMenu"));
    ASSERT_TRUE(menu);
    // It opens on that item, as a reader says.
    ASSERT_TRUE(waitFor([&] { return menu->activeAction(); }));
    EXPECT_EQ(menu->activeAction()->text(), "Checkout 'feature'");
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return repo.git({"symbolic-ref", "--short", "HEAD"}) == "feature\n"; }));
}

} // namespace
} // namespace krel::test
