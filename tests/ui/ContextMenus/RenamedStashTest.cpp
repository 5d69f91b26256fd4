// A stash renamed from the sidebar is shown and offered for renaming by its new message alone.

#include "ContextMenusTestSupport.h"

#include "Commands/Stash/RenameStashController.h"
#include "ui/Sidebar/SidebarTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace krel::test {
namespace {

// Renames a stash through its sheet and checks the new message in git, the sidebar, the menu
// titles and the reopened sheet. This helper returns the tab's visible rename sheet and skips
// hidden ones, since a closed sheet may still be a child of the tab when the second one opens. It
// returns null while none is shown, so waitFor can poll it.
RenameStashController* shownRenameSheet(const KrelWindowController* tab)
{
    for (RenameStashController* sheet : tab->findChildren<RenameStashController*>()) {
        if (sheet->isVisible())
            return sheet;
    }
    return nullptr;
}

} // namespace

TEST_F(ContextMenusTest, ARenamedStashKeepsNoTrailingBlankInItsTitles)
{
    TempDir parent;
    TestRepo repo = TestRepo::initIn(parent, "app");
    repo.write("a.txt", "changed\n");
    repo.stash("first try");
    runCommands = true;
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    KrelWindowController* tab = tabOf(sidebar->repositoryController());

    QMenu* menu = openSidebarMenu(sidebar, {"Stashes > first try"});
    ASSERT_TRUE(menu);
    choose(menu, {"Rename 'first try'…"});
    RenameStashController* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sheet = shownRenameSheet(tab)); }));
    // Selecting everything makes the typed text replace the old message instead of adding to it.
    sheet->newStashNameTextField->selectAll();
    QTest::keyClicks(sheet->newStashNameTextField, "second try");
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    // %gs prints the stash's reflog subject, the message git itself keeps.
    ASSERT_TRUE(waitFor([&] { return repo.lines({"stash", "list", "--format=%gs"}) == std::vector<std::string>{"second try"}; }));

    ASSERT_TRUE(waitFor([&] { return SidebarTest::sidebarRow(sidebar, "Stashes > second try"); }));
    menu = openSidebarMenu(sidebar, {"Stashes > second try"});
    ASSERT_TRUE(menu);
    // Whole titles are compared, so a blank before the closing quote would fail.
    EXPECT_EQ(menuRows(menu), (QStringList{"Apply 'second try'…", "Rename 'second try'…", "Delete 'second try'…"}));
    choose(menu, {"Rename 'second try'…"});
    ASSERT_TRUE(waitFor([&] { return (sheet = shownRenameSheet(tab)); }));
    EXPECT_EQ(sheet->newStashNameTextField->text(), "second try");
    // The field still holds the current message, so there is nothing to submit yet.
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    QTest::mouseClick(sheet->cancelButton, Qt::LeftButton);
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}), std::vector<std::string>{"second try"});
}

} // namespace krel::test
