// Sheets whose git run fails before it changed anything stay open as typed, with git's reason;
// mended, the same Return runs them. Each is opened the way the window offers it, and the failure
// is a lock git meets on the reference it would write, so nothing is changed.

#include "ui/CommitView/Staging/StagingTestSupport.h"

#include "Commands/Flow/GitflowInitController.h"
#include "Commands/LeanBranching/LeanBranchingFinishController.h"
#include "Commands/Stash/CreatePartialStashController.h"
#include "Commands/Stash/RenameStashController.h"
#include "Commands/Stash/StashChangesSheet.h"
#include "Sidebar/SidebarController.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "Toolbar/ToolbarManager.h"
#include "Widgets/Menus/DropdownButton.h"
#include "Window/MainWindow.h"
#include "ui/ContextMenus/ContextMenusTestSupport.h"
#include "ui/GivenServices.h"
#include "ui/PopupMenus.h"
#include "ui/Sidebar/SidebarTestSupport.h"
#include "ui/WithContextMenus.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace krel::test {
namespace {

class FailedRunComesBackAsTypedTest : public WithContextMenus<StagingTest> {
protected:
    void SetUp() override
    {
        WithContextMenus::SetUp();
        giveWindowCommands();
    }

    // Return in `keys` while `lock` is held: the sheet stays with git's reason and `keys` keeps its
    // text and the keys, and `refused` holds; with the lock gone, Return again ends the sheet.
    static void expectRefusedThenRun(TestRepo& repo, KrelSheetController* sheet, QWidget* keys, const std::string& lock,
                                     const std::function<void()>& refused = [] {})
    {
        const QPointer<KrelSheetController> shown(sheet);
        auto* field = qobject_cast<QLineEdit*>(keys);
        const QString typed = field ? field->text() : QString();
        writeFile(repo.file(".git/" + lock), "");
        QTest::keyClick(keys, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !shown || (sheet->submitButton->isEnabled() && !sheet->statusLabel->isHidden()); }));
        ASSERT_TRUE(shown && shown->isVisible());
        EXPECT_FALSE(sheet->statusLabel->text().isEmpty());
        if (field) {
            EXPECT_EQ(field->text(), typed);
        }
        EXPECT_TRUE(waitFor([&] { return keys->hasFocus(); }));
        refused();

        std::filesystem::remove(repo.file(".git/" + lock));
        QTest::keyClick(keys, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }));
    }
};

TEST_F(FailedRunComesBackAsTypedTest, RenameStash)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.write("a.txt", "changed\n");
    repo.stash("first try");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    SidebarController* sidebar = loadedSidebar(tabOf(controller));
    ASSERT_TRUE(sidebar);
    ASSERT_TRUE(waitFor([&] { return SidebarTest::sidebarRow(sidebar, "Stashes > first try"); }));
    ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, {"Stashes > first try"}), {"Rename 'first try'…"});
    auto* sheet = shownSheet<RenameStashController>(controller);
    ASSERT_TRUE(sheet);
    QLineEdit* field = sheet->newStashNameTextField;
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
    field->selectAll();
    QTest::keyClicks(field, "second try");
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, field, "refs/stash.lock"));
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}), std::vector<std::string>{"second try"});
}

TEST_F(FailedRunComesBackAsTypedTest, PartialStash)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}, {"b.txt", "b\n"}});
    repo.write("a.txt", "changed\n");
    repo.write("b.txt", "kept\n");
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
    RepositoryController* controller = openTab(repo);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return listFile(view, false, "a.txt").has_value(); }));
    ASSERT_NO_FATAL_FAILURE(chooseInListMenu(view, true, "a.txt", "Stash 1 File…"));
    auto* sheet = shownSheet<CreatePartialStashController>(controller);
    ASSERT_TRUE(sheet);
    QLineEdit* field = sheet->stashMessageTextField;
    field->setFocus();
    QTest::keyClicks(field, "only a");
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, field, "refs/stash.lock"));
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}), std::vector<std::string>{"On main: only a"});
    EXPECT_EQ(repo.lines({"status", "--porcelain"}), std::vector<std::string>{" M b.txt"});
}

TEST_F(FailedRunComesBackAsTypedTest, SaveStash)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.write("a.txt", "changed\n");
    RepositoryController* controller = openTab(repo);
    SidebarController* sidebar = loadedSidebar(tabOf(controller));
    ASSERT_TRUE(sidebar);
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(sidebar->addButton()->menu(), QStringLiteral("Save Stash…")));
    auto* sheet = shownSheet<CreateStashController>(controller);
    ASSERT_TRUE(sheet);
    QLineEdit* field = sheet->stashMessageTextField;
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, "parked");
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, field, "refs/stash.lock", [&] {
        EXPECT_EQ(repo.lines({"status", "--porcelain"}), std::vector<std::string>{" M a.txt"});
    }));
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}), std::vector<std::string>{"On main: parked"});
    EXPECT_TRUE(repo.lines({"status", "--porcelain"}).empty());
}

// The new files it staged for the snapshot are untracked again while the sheet waits.
TEST_F(FailedRunComesBackAsTypedTest, SaveSnapshot)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.write("a.txt", "changed\n");
    repo.write("new.txt", "new\n");
    UserDefaults::standard().set(PreferenceKey::saveStashSheetStageNewFiles, true);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ToolbarManager* toolbar = tabOf(controller)->mainWindow()->toolbarManager();
    QMenu* menu = toolbar->stashDropdownButton()->menu();
    toolbar->menuNeedsUpdate(menu);
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(menu, QStringLiteral("Save Snapshot…")));
    auto* sheet = shownSheet<SaveSnapshotController>(controller);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->stageNewFilesCheckbox->isChecked());
    QLineEdit* field = sheet->stashMessageTextField;
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, "before lunch");
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, field, "refs/stash.lock", [&] {
        EXPECT_TRUE(repo.lines({"diff", "--cached", "--name-only"}).empty());
        EXPECT_TRUE(repo.lines({"stash", "list"}).empty());
    }));
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}), std::vector<std::string>{"before lunch"});
    EXPECT_EQ(repo.lines({"diff", "--cached", "--name-only"}), std::vector<std::string>{"new.txt"});
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "changed\n");
}

TEST_F(FailedRunComesBackAsTypedTest, LeanBranchingFinish)
{
    TestRepo origin{TestRepo::Kind::Bare};
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.git({"remote", "add", "origin", "file://" + origin.path()});
    repo.git({"push", "-q", "-u", "origin", "main"});
    // origin/main is ahead of main: Finish first moves main forward, where the lock stops git.
    repo.commit("upstream", {{"u.txt", "u\n"}});
    repo.git({"push", "-q", "origin", "main"});
    repo.git({"reset", "-q", "--hard", "HEAD~1"});
    repo.git({"checkout", "-q", "-b", "topic", "origin/main"});
    repo.commit("work", {{"t.txt", "t\n"}});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ToolbarManager* toolbar = tabOf(controller)->mainWindow()->toolbarManager();
    QMenu* menu = toolbar->branchDropdownButton()->menu();
    toolbar->menuNeedsUpdate(menu);
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(menu, QStringLiteral("Finish 'topic' (Merge into 'main')…")));
    auto* sheet = shownSheet<LeanBranchingFinishController>(controller);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, sheet->submitButton, "refs/heads/main.lock"));
    EXPECT_EQ(repo.git({"branch", "--show-current"}), "main\n");
    EXPECT_EQ(repo.revParse("main^2"), repo.revParse("topic"));
}

TEST_F(FailedRunComesBackAsTypedTest, InitializeGitFlow)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(tabOf(controller)->mainWindow()->menuBar()->findChild<QMenu*>("gitFlowMenu"), QStringLiteral("Initialize Git Flow…")));
    auto* sheet = shownSheet<GitflowInitController>(controller);
    ASSERT_TRUE(sheet);
    QLineEdit* field = sheet->developmentBranchTextField;
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "dev");
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, field, "refs/heads/dev.lock"));
    EXPECT_EQ(repo.lines({"config", "gitflow.branch.develop"}), std::vector<std::string>{"dev"});
}

} // namespace
} // namespace krel::test
