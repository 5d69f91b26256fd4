// A branch, tag, remote branch or worktree deleted from the sidebar by keys: a screen reader
// hears what went, and the keys stay on a row of the sidebar, whichever kind it was.

#include "WindowTestSupport.h"

#include "Sheets/KrelSheetController.h"
#include "Sidebar/Outline/SidebarOutlineView.h"
#include "Sidebar/SidebarController.h"
#include "ui/AccessibleNames.h"
#include "ui/GivenServices.h"

#include <QPushButton>

namespace krel::test {
namespace {

// Drives four deletions through the sidebar outline, picking each row with key presses and
// confirming in the sheet that opens. After each one it asks git whether the item is gone, then
// checks that the focused widget's accessible description carries the announcement and that focus
// is still on a valid outline row. One table feeds one loop over a single repository and window,
// so each deletion starts from the sidebar the previous one left. The fixture turns the tabs'
// context menus on for the test and off again afterwards.
class ReferenceChangesSaidTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        giveTabsContextMenus(true);
    }
    void TearDown() override
    {
        giveTabsContextMenus(false);
        WindowTest::TearDown();
    }
};

TEST_F(ReferenceChangesSaidTest, ADeleteFromTheSidebarIsSaidAndLeavesTheKeysOnARow)
{
    // Declared before the repository, so it is destroyed after it; the linked worktree lives in
    // here, outside the repository's own folder.
    TempDir folder;
    TestRepo origin(TestRepo::Kind::Bare);
    TestRepo repo;
    repo.commit("first", {{"f.txt", "1\n"}});
    repo.branch("topic");
    repo.tag("v1");
    repo.git({"remote", "add", "origin", origin.path()});
    // Pushes the one commit under two names. No local branch is called side, so after the fetch it
    // exists here only as origin/side.
    repo.git({"push", "-q", "origin", "main", "main:side"});
    repo.git({"fetch", "-q", "origin"});
    const std::string worktree = folder.file("linked");
    // Without --detach git would also create a branch named linked after the folder, and the
    // search for the worktree's row could stop at that branch.
    repo.git({"worktree", "add", "-q", "--detach", worktree});

    KrelWindowController* tab = openShown(repo);
    SidebarOutlineView* outline = tab->sidebar()->outlineView();
    outline->expandAll();
    const struct {
        const char* row;
        const char* said;
        std::vector<std::string> gitAsks;
    } deletes[] = {
        {"topic", "Deleted branch 'topic'", {"branch", "--list", "topic"}},
        {"v1", "Deleted tag 'v1'", {"tag", "--list", "v1"}},
        {"side", "Deleted remote branch 'origin/side'", {"branch", "-r", "--list", "origin/side"}},
        {"linked", "Removed worktree 'linked'", {"worktree", "list", "--porcelain"}},
    };
    for (const auto& [row, said, gitAsks] : deletes) {
        SCOPED_TRACE(row);
        // Matched by prefix below, because a row may say more than its name, as in "main,
        // current".
        const auto current = [&] { return outline->currentIndex().data(Qt::AccessibleTextRole).toString(); };
        tab->mainWindow()->activateWindow();
        outline->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitFor([&] { return outline->hasFocus(); }));
        // Each search starts from the top, wherever the last deletion left the current row. The
        // limit of 40 presses turns a missing row into a failed assertion instead of an endless
        // loop.
        QTest::keyClick(outline, Qt::Key_Home);
        for (int press = 0; press < 40 && !current().startsWith(QLatin1String(row)); ++press)
            QTest::keyClick(outline, Qt::Key_Down);
        ASSERT_TRUE(current().startsWith(QLatin1String(row))) << current().toStdString();
        // Space chooses the row the arrows reached, as a click does.
        QTest::keyClick(outline, Qt::Key_Space);
        ASSERT_TRUE(waitFor([&] { return outline->hasFocus() && outline->selectionModel()->isSelected(outline->currentIndex()); }));
        QTest::keyClick(outline, Qt::Key_Delete);
        auto* sheet = waitForNewWindow<KrelSheetController>();
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(waitFor([&] { return sheet->submitButton && sheet->submitButton->isEnabled(); }));
        QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
        // The porcelain worktree list prints full paths, so the worktree is looked for by its path
        // and the others by their row text.
        const std::string gone = QString::fromLatin1(row) == QLatin1String("linked") ? worktree : std::string(row);
        ASSERT_TRUE(waitFor([&] { return repo.git(gitAsks).find(gone) == std::string::npos; })) << repo.git(gitAsks);

        EXPECT_TRUE(waitFor([&] {
            QWidget* focus = QApplication::focusWidget();
            return focus && focus->accessibleDescription().contains(QLatin1String(said));
        })) << describeWidget(QApplication::focusWidget()).toStdString() << ": "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->accessibleDescription().toStdString() : "");
        EXPECT_EQ(QApplication::focusWidget(), outline) << describeWidget(QApplication::focusWidget()).toStdString();
        EXPECT_TRUE(outline->currentIndex().isValid());
        // The spoken text has the form "label: value", so ending in ": " would mean the outline
        // has focus but no row to read.
        EXPECT_FALSE(focusSays().endsWith(QStringLiteral(": "))) << focusSays().toStdString();
    }
}

} // namespace
} // namespace krel::test
