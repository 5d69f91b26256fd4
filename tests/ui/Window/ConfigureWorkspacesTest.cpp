/*
 * Works the sheet that edits the list of workspaces: renaming, sorting, adding, deleting with a
 * question first, and applying the result with Done. Tests put workspaces into the manager's
 * session, open a window, show the sheet on it and then act through its table and buttons. Changes
 * stay in the sheet until Done writes the session and rebuilds the windows. The session is shared
 * by the process, so the fixture saves it before each test and puts it back afterwards.
 */
#include "WindowTestSupport.h"

#include "Window/ConfigureWorkspacesController.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

using namespace krel;
using namespace krel::test;

namespace {

class ConfigureWorkspacesTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        saved_ = manager().session;
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        // Done last, so whatever the base teardown leaves in the session is overwritten.
        manager().session = saved_;
    }
    // Replaces the workspaces by ones without windows. The tests address table rows by the order
    // given here, so names must be passed in the order the sheet sorts them.
    void useWorkspaces(const QStringList& names, int active)
    {
        Session session = manager().session;
        session.workspaces.clear();
        for (const QString& name : names)
            session.workspaces.append(Workspace{name, {}, -1});
        session.activeWorkspaceIndex = active;
        manager().session = session;
    }
    static QStringList namesIn(ConfigureWorkspacesController* sheet)
    {
        QStringList names;
        for (int row = 0; row < sheet->tableView()->rowCount(); ++row)
            names.append(sheet->tableView()->item(row, 0)->text());
        return names;
    }
    static void rename(ConfigureWorkspacesController* sheet, int row, const QString& name)
    {
        sheet->tableView()->item(row, 0)->setText(name);
        // Lets calls queued by the change run, so the table has settled before the caller reads
        // it.
        QTest::qWait(0);
    }
    static QMessageBox* visibleAlert(QWidget* parent)
    {
        // Boxes answered earlier may still be children of the sheet, so being visible is what
        // marks the open question. Null means that none is open.
        for (QMessageBox* box : parent->findChildren<QMessageBox*>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    }

    Session saved_;
};

TEST_F(ConfigureWorkspacesTest, OrderRenamingAddingAndDeleting)
{
    // Numbers in names sort by value, so 2 comes before 10; by plain text "Work 10" would be
    // first.
    useWorkspaces({"Work 2", "Work 10", "Work 11"}, 0);
    KrelWindowController* tab = manager().openNewWindow();
    auto* sheet = ConfigureWorkspacesController::show(tab);
    EXPECT_TRUE(sheet->deleteButton()->isEnabled());
    rename(sheet, 2, "Work 9");
    EXPECT_EQ(namesIn(sheet), (QStringList{"Work 2", "Work 9", "Work 10"}));
    // Renaming "Work 11" to "Work 9" moves it from row 2 to row 1, and the selection has to move
    // with it, or the next delete would hit another workspace.
    EXPECT_EQ(sheet->tableView()->currentRow(), 1);
    // A name of blanks is refused and the old one comes back.
    rename(sheet, 0, "   ");
    EXPECT_EQ(namesIn(sheet), (QStringList{"Work 2", "Work 9", "Work 10"}));

    // Return, or Space on the focused button, keeps the workspace.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        sheet->deleteButton()->click();
        // The box may be destroyed once it is answered, and a QPointer lets the wait below notice
        // that instead of reading a dead object.
        QPointer<QMessageBox> asked = visibleAlert(sheet);
        ASSERT_TRUE(asked && asked->focusWidget());
        // Return is sent to the box, which passes it to its default button; Space works on the
        // focused button and so must be sent there. Both must mean keeping.
        QTest::keyClick(key == Qt::Key_Space ? asked->focusWidget() : asked.data(), key);
        ASSERT_TRUE(waitFor([&] { return !asked || !asked->isVisible(); }));
        EXPECT_EQ(namesIn(sheet), (QStringList{"Work 2", "Work 9", "Work 10"}));
    }
    sheet->deleteButton()->click();
    QMessageBox* alert = visibleAlert(sheet);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "Do you want to delete the workspace 'Work 9'?");
    EXPECT_EQ(alert->informativeText(), "You can't undo this action");
    // The first button is the one that deletes; the keys tried above must not have reached it.
    alert->buttons().first()->click();
    EXPECT_EQ(namesIn(sheet), (QStringList{"Work 2", "Work 10"}));
    // The row after the deleted one moves up into its place and becomes the current one.
    EXPECT_EQ(sheet->tableView()->currentRow(), 1);
    // Two are the least: nothing more can be deleted.
    EXPECT_FALSE(sheet->deleteButton()->isEnabled());
    QMenu menu;
    sheet->fillMenu(&menu, 0);
    // Delete is the last of the four entries and follows the same lower limit of two workspaces as
    // the button.
    ASSERT_EQ(menu.actions().size(), 4);
    EXPECT_EQ(menu.actions()[3]->text(), "Delete…");
    EXPECT_FALSE(menu.actions()[3]->isEnabled());

    sheet->addButton()->click();
    // The new name is sorted in like the others and so lands on top, where it is selected and open
    // for editing. With three workspaces deleting is possible again.
    EXPECT_EQ(namesIn(sheet), (QStringList{"New Workspace", "Work 2", "Work 10"}));
    EXPECT_EQ(sheet->tableView()->currentRow(), 0);
    EXPECT_TRUE(sheet->tableView()->viewport()->findChild<QLineEdit*>());
    EXPECT_TRUE(sheet->deleteButton()->isEnabled());
    // Only Done closes the sheet.
    sheet->cancelSheet();
    EXPECT_TRUE(sheet->isVisible());
}

// The Delete key on the chosen workspace asks as the "−" button does; Return keeps it.
TEST_F(ConfigureWorkspacesTest, DeleteKeyOnTheListAsksToDeleteTheChosenWorkspace)
{
    useWorkspaces({"Home", "Work", "Zoo"}, 0);
    KrelWindowController* tab = manager().openNewWindow();
    auto* sheet = ConfigureWorkspacesController::show(tab);
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    QTableWidget* table = sheet->tableView();
    // A real click is needed, as it sets both the current row and the focus that the Delete key
    // depends on.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(2, 0)).center());
    ASSERT_EQ(QApplication::focusWidget(), table);
    QTest::keyClick(table, Qt::Key_Delete);
    QPointer<QMessageBox> alert = visibleAlert(sheet);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "Do you want to delete the workspace 'Zoo'?");
    QTest::keyClick(alert, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !visibleAlert(sheet); }));
    EXPECT_EQ(namesIn(sheet), (QStringList{"Home", "Work", "Zoo"}));
}

// The workspace in use says that its windows go with it; another, the windows and tabs it would
// open again (it said only "You can't undo this action").
TEST_F(ConfigureWorkspacesTest, DeletingAWorkspaceSaysWhatItsWindowsHold)
{
    // Index 1 makes "Work" the workspace in use, whose windows are counted live; "Zoo" gets saved
    // windows below, and "Home" has none.
    useWorkspaces({"Home", "Work", "Zoo"}, 1);
    // Two saved windows with 2 and 1 tabs make the 3 tabs named in the message for "Zoo".
    manager().session.workspaces[2].windows = {Window{QRectF(0, 0, 600, 400), false, {"/r/a", "/r/b"}, 0},
                                               Window{QRectF(40, 40, 600, 400), false, {"/r/c"}, 0}};
    KrelWindowController* tab = manager().openNewWindow();
    // With the window above this makes two open windows of one tab each, the "2 windows with 2
    // tabs" of the workspace in use.
    manager().openNewWindow();
    auto* sheet = ConfigureWorkspacesController::show(tab);
    const struct {
        int row;
        const char* name;
        const char* says;
    } cases[] = {
        {1, "Work", "It is the workspace in use: its 2 windows with 2 tabs close when you choose Done. You can't undo this action"},
        {2, "Zoo", "Its 2 windows with 3 tabs will not open again. You can't undo this action"},
        {0, "Home", "You can't undo this action"},
    };
    for (const auto& deleted : cases) {
        sheet->tableView()->setCurrentCell(deleted.row, 0);
        QTest::mouseClick(sheet->deleteButton(), Qt::LeftButton);
        QMessageBox* alert = visibleAlert(sheet);
        ASSERT_TRUE(alert) << deleted.name;
        EXPECT_EQ(alert->text(), QString("Do you want to delete the workspace '%1'?").arg(deleted.name));
        EXPECT_EQ(alert->informativeText().toStdString(), deleted.says);
        // Escape refuses, so the next case still finds all three workspaces in their rows.
        QTest::keyClick(alert, Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !visibleAlert(sheet); }));
    }
    EXPECT_EQ(namesIn(sheet), (QStringList{"Home", "Work", "Zoo"}));
}

TEST_F(ConfigureWorkspacesTest, DoneWithoutChangesLeavesTheWindows)
{
    useWorkspaces({"Home", "Work"}, 1);
    KrelWindowController* tab = manager().openNewWindow();
    QPointer<KrelWindowController> kept(tab);
    auto* sheet = ConfigureWorkspacesController::show(tab);
    sheet->submitButton->click();
    EXPECT_FALSE(sheet->isVisible());
    // Closing a window could be queued, so the event loop gets a turn before the tab is checked
    // for being alive.
    QTest::qWait(0);
    EXPECT_TRUE(kept);
}

TEST_F(ConfigureWorkspacesTest, DoneWritesTheSessionAndReopensTheActiveWorkspaceUnderItsNewName)
{
    TestRepo a, b;
    a.commit("first", {{"f.txt", "x"}});
    b.commit("first", {{"f.txt", "y"}});
    useWorkspaces({"Home", "Work"}, 1);
    KrelWindowController* first = open(a.path());
    ASSERT_TRUE(first);
    ASSERT_TRUE(open(b.path()));
    // Read before the sheet opens, as the paths to compare with both the written session and the
    // rebuilt window.
    const QStringList tabs = tabPaths(mainWindows().at(0));
    ASSERT_EQ(tabs.size(), 2);

    QPointer<KrelWindowController> before(first);
    auto* sheet = ConfigureWorkspacesController::show(first);
    // "Alpha" sorts before "Home", so the workspace in use moves from row 1 to row 0. Its index in
    // the session must change from 1 to 0 with it, or Done would reopen "Home".
    rename(sheet, 1, "Alpha");
    ASSERT_EQ(namesIn(sheet), (QStringList{"Alpha", "Home"}));
    sheet->submitButton->click();

    // The renamed workspace stays the active one and keeps the tabs that were open.
    const std::optional<Session> written = Session::read();
    ASSERT_TRUE(written);
    ASSERT_EQ(written->workspaces.size(), 2);
    EXPECT_EQ(written->workspaces[0].name, "Alpha");
    EXPECT_EQ(written->activeWorkspaceIndex, 0);
    ASSERT_EQ(written->workspaces[0].windows.size(), 1);
    EXPECT_EQ(written->workspaces[0].windows[0].tabs, tabs);
    // Every window is rebuilt from the new session.
    ASSERT_TRUE(waitFor([&] {
        // The old tab must be gone as well; without that check the unchanged old window would
        // already satisfy the other two.
        return !before && mainWindows().size() == 1 && tabPaths(mainWindows()[0]) == tabs;
    }));
    EXPECT_EQ(manager().session.workspaces[manager().session.activeWorkspaceIndex].name, "Alpha");
}

} // namespace
