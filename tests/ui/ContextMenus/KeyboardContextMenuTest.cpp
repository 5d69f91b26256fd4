#include "ui/RepositoryTab/TabTestSupport.h"

#include "ContextMenus/ContextMenuInstaller.h"
#include "RevisionList/RevisionTableView.h"
#include "Window/RepositoryViewExtensions.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>

namespace krel::test {
namespace {

class KeyboardContextMenuTest : public TabTest {
protected:
    void SetUp() override
    {
        TabTest::SetUp();
        RepositoryViewExtensions::install = installContextMenus;
    }
    void TearDown() override
    {
        RepositoryViewExtensions::install = nullptr;
        TabTest::TearDown();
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
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    MainWindow* window = tabOf(controller)->mainWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    RevisionTableView* table = controller->tableView();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == table; }));

    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyPress(table, Qt::Key_F10, Qt::ShiftModifier);
    auto* menu = table->findChild<QMenu*>(QStringLiteral("RevisionListContextMenu"));
    ASSERT_TRUE(menu && waitFor([&] { return menu->isVisible(); }));
    // The open menu has the keys: letting go of Shift there puts back the items Shift swapped.
    QTest::keyRelease(menu, Qt::Key_F10, Qt::ShiftModifier);

    QGuiApplication::clipboard()->clear();
    // Up from the top wraps to the last item, Copy Commit SHA.
    QTest::keyClick(menu, Qt::Key_Up);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_TRUE(waitFor([] { return !QGuiApplication::clipboard()->text().isEmpty(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), repo.revParse("main~1"));
    EXPECT_EQ(QApplication::focusWidget(), table) << "the keys go back to the list";
}

} // namespace
} // namespace krel::test
