// A locked linked worktree is deleted from its sidebar menu once the user forces it.

#include "ContextMenusTestSupport.h"

#include "Commands/Worktree/RemoveWorktreeController.h"
#include "ui/Sidebar/SidebarTestSupport.h"
#include "ui/CheckBoxClick.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <filesystem>

namespace krel::test {

TEST_F(ContextMenusTest, ALockedWorktreeIsDeletedWhenForced)
{
    TempDir parent;
    TestRepo repo = TestRepo::initIn(parent, "app");
    repo.addWorktree(parent.file("wt"), "topic");
    repo.git({"worktree", "lock", "--reason", "on a removable disk", parent.file("wt")});
    runCommands = true;
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);

    QMenu* menu = openSidebarMenu(sidebar, {"Worktrees > app > wt"});
    ASSERT_TRUE(menu);
    choose(menu, {"Delete 'wt'…"});
    QPointer<RemoveWorktreeController> sheet;
    ASSERT_TRUE(waitFor([&] {
        return (sheet = tabOf(sidebar->repositoryController())->findChild<RemoveWorktreeController*>()) && sheet->isVisible();
    }));
    EXPECT_EQ(sheet->statusLabel->text(), "The worktree is locked: on a removable disk. Git deletes it only when forced.");
    clickCheckBox(sheet->forceCheckbox);
    ASSERT_TRUE(sheet->forceCheckbox->isChecked());
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));

    EXPECT_EQ(repo.git({"worktree", "list", "--porcelain"}).find(parent.file("wt")), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(parent.file("wt")));
    EXPECT_TRUE(waitFor([&] { return !SidebarTest::sidebarRow(sidebar, "Worktrees > app > wt"); }));
}

} // namespace krel::test
