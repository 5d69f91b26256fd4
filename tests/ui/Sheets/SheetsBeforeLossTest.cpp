// What a sheet shows or chooses before its Submit loses anything, from the real window: the files
// a hard reset throws away, a deleting choice that starts off, a tag that needs its words.

#include "ui/CommitView/Staging/StagingTestSupport.h"
#include "ui/ContextMenus/ContextMenusTestSupport.h"
#include "ui/Sidebar/SidebarTestSupport.h"
#include "ui/WithContextMenus.h"

#include "Commands/Flow/GitFlowFinishController.h"
#include "Commands/Reset/ResetBranchWindowController.h"
#include "Commands/Stash/ApplyStashController.h"
#include "support/GitFlowSettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace krel::test {
namespace {

// Drives three sheets with real key presses and clicks on a repository tab, and checks that
// nothing is lost without a plain choice. Each test builds its own TestRepo, opens it with
// openTab, brings up a sheet from a menu, and compares what the sheet shows with what git and the
// files hold afterwards. The stash and release tests reach their sheets through fromSidebar, the
// reset test through the revision menu. Sheets are kept in a QPointer because a closing sheet may
// be deleted while a test still waits on it.
class SheetsBeforeLossTest : public WithContextMenus<StagingTest> {
protected:
    // A null result means that the sidebar did not load or no sheet came up, so each caller
    // asserts on it before touching a widget.
    template <class Sheet>
    static QPointer<Sheet> fromSidebar(RepositoryController* controller, const QStringList& row, const QStringList& item)
    {
        SidebarController* sidebar = loadedSidebar(tabOf(controller));
        if (!sidebar)
            return nullptr;
        ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, row), item);
        return shownSheet<Sheet>(controller);
    }
};

TEST_F(SheetsBeforeLossTest, TheResetSheetInHardModeNamesTheFilesItDiscards)
{
    TestRepo repo;
    const std::string base = repo.commitFile("a.txt", "a\n", "base");
    repo.commitFile("a.txt", "a2\n", "second");
    // Only this edit is uncommitted. It is what a hard reset would throw away for good.
    repo.write("a.txt", "typed, never committed\n");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ContextMenusTest::choose(ContextMenusTest::openRevisionMenu(controller, {QString::fromStdString(base)}),
                             {"Reset 'main' to Here…"});
    QPointer<ResetBranchWindowController> sheet = shownSheet<ResetBranchWindowController>(controller);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->discardedFilesLabel->isHidden());
    // H picks the hard mode. The label is then polled, since the list of files need not be there
    // as soon as the key is handled.
    QTest::keyClick(sheet, Qt::Key_H);
    ASSERT_TRUE(waitFor([&] {
        return sheet->discardedFilesLabel->isVisible() &&
               sheet->discardedFilesLabel->text() == "Uncommitted changes in these files will be lost:\n    a.txt";
    })) << sheet->discardedFilesLabel->text().toStdString();
    QTest::keyClick(sheet, Qt::Key_M);
    EXPECT_TRUE(sheet->discardedFilesLabel->isHidden());
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
    // Neither the visit to the hard mode nor Escape may touch the working file.
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "typed, never committed\n");
}

// A pop last time leaves the next Apply an apply: the stash stays.
TEST_F(SheetsBeforeLossTest, DeleteAfterApplyingStartsOffEachTime)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    // Each stash push puts a.txt back to the base text, so the two stashes do not build on each
    // other and either one applies alone.
    repo.write("a.txt", "first\n");
    repo.git({"stash", "push", "-q", "-m", "first"});
    repo.write("a.txt", "second\n");
    repo.git({"stash", "push", "-q", "-m", "second"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    QPointer<ApplyStashController> sheet = fromSidebar<ApplyStashController>(controller, {"Stashes > second"}, {"Apply 'second'…"});
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->deleteAfterApplyCheckbox->isChecked());
    QTest::mouseClick(sheet->deleteAfterApplyCheckbox, Qt::LeftButton);
    ASSERT_TRUE(sheet->deleteAfterApplyCheckbox->isChecked());
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return repo.lines({"stash", "list"}).size() == 1; }));
    ASSERT_TRUE(waitForJobs(controller));
    // The pop left "second" in a.txt. Without this checkout git would refuse to apply the other
    // stash over the changed file.
    repo.git({"checkout", "-q", "--", "a.txt"});
    controller->refreshAll();

    sheet = fromSidebar<ApplyStashController>(controller, {"Stashes > first"}, {"Apply 'first'…"});
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->deleteAfterApplyCheckbox->isChecked());
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
    ASSERT_TRUE(waitForJobs(controller));
    // Git puts the branch before the message, hence "On main: first". The entry must outlive its
    // own apply.
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%s"}), (std::vector<std::string>{"On main: first"}));
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "first\n");
}

// An empty message would make an annotated tag with nothing in it.
TEST_F(SheetsBeforeLossTest, FinishingAReleaseWaitsForItsTagMessage)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    configureGitFlow(repo);
    startGitFlowRelease(repo, "1.0");
    repo.commitFile("r.txt", "r\n", "release work");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    QPointer<GitFlowFinishController> sheet =
        fromSidebar<GitFlowFinishController>(controller, {"Branches > release > 1.0"}, {"Git Flow", "Finish release/1.0…"});
    ASSERT_TRUE(sheet);
    // Once the release is listed, a disabled button can no longer be put down to branches that are
    // still loading.
    ASSERT_TRUE(waitFor([&] { return sheet->gitflowBranchesPopUpButton->count() == 1; }));
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    EXPECT_EQ(sheet->statusLabel->text(), "Enter a tag message: the release is tagged with it.");
    QTest::mouseClick(sheet->messageTextView->viewport(), Qt::LeftButton);
    // Blanks alone do not count as a message.
    QTest::keyClicks(sheet->messageTextView, "   ");
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    // Selecting all first makes the typed words replace the three blanks.
    QTest::keyClick(sheet->messageTextView, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sheet->messageTextView, "Release one");
    EXPECT_TRUE(sheet->submitButton->isEnabled());
    EXPECT_FALSE(sheet->statusLabel->isVisible());
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    // The tag can appear before the rest of the finish is done, so the jobs are waited for as
    // well.
    ASSERT_TRUE(waitFor([&] { return repo.tryGit({"rev-parse", "--verify", "-q", "refs/tags/1.0"}).exitCode == 0; }, 30000));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(repo.git({"tag", "-l", "--format=%(contents:subject)", "1.0"}), "Release one\n");
}

} // namespace
} // namespace krel::test
