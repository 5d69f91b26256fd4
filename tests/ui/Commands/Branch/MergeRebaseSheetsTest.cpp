// The merge and rebase sheets opened from the sidebar and driven with keys and clicks, as the
// user goes; git tells what happened.

#include "ui/CommitView/Staging/StagingTestSupport.h"
#include "ui/ContextMenus/ContextMenusTestSupport.h"
#include "ui/Sidebar/SidebarTestSupport.h"

#include "Commands/Branch/Merge/MergeWindowController.h"
#include "Commands/Branch/Merge/RebaseController.h"
#include "support/StubPrograms.h"
#include "ui/WithContextMenus.h"
#include "ui/CheckBoxClick.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>

#include <filesystem>

namespace krel::test {
namespace {

class MergeRebaseSheetsTest : public WithContextMenus<StagingTest> {
protected:
    // The sheet chosen in the menu of a branch's row in the sidebar.
    template <class Sheet>
    static QPointer<Sheet> sheetFromSidebar(RepositoryController* controller, const QString& branch, const QString& item)
    {
        // A sidebar that does not load gives a null pointer, which the tests catch with
        // ASSERT_TRUE before they use the sheet.
        SidebarController* sidebar = loadedSidebar(tabOf(controller));
        if (!sidebar)
            return nullptr;
        // The row is found by its path, such as "Branches > topic", and the item by its full text,
        // including the branch name in quotes and the ellipsis.
        ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, {"Branches > " + branch}), {item});
        // The QPointer turns null when the sheet is deleted, so a test can wait for "gone or
        // hidden" without touching a dead object.
        return shownSheet<Sheet>(controller);
    }
};

// main and topic each add a file of their own.
struct Diverged {
    TestRepo repo;
    Diverged()
    {
        // topic is cut here, before main moves on, so each side ends one commit ahead of base. The
        // files differ, so merge and rebase meet no conflict.
        repo.commit("base", {{"a.txt", "a\n"}});
        repo.branch("topic");
        repo.commit("main change", {{"m.txt", "m\n"}});
        repo.checkout("topic");
        // topic stays checked out: a test that starts from main has to switch first.
        repo.commit("topic change", {{"t.txt", "t\n"}});
    }
};

TEST_F(MergeRebaseSheetsTest, EscapeWhileGitWorksLeavesTheSheetOpenUntilGitIsDone)
{
    // branch is the row whose menu is opened, checkedOut is where HEAD stands. The merge item
    // names the checked-out branch, the rebase item the row's.
    struct Case {
        const char* checkedOut;
        const char* branch;
        const char* item;
        const char* hook; // holds git until the test lets it go
    };
    // pre-merge-commit runs only when git is about to make a merge commit, which Diverged ensures
    // because no fast-forward is possible.
    for (const Case& c : {Case{"main", "topic", "Merge into 'main'…", "pre-merge-commit"},
                          Case{"topic", "main", "Rebase on 'main'…", "pre-rebase"}}) {
        SCOPED_TRACE(c.item);
        Diverged f;
        f.repo.checkout(c.checkedOut);
        TempDir flags;
        // The hook creates "held" to say that git has reached it, then looks for "go" every 0.05
        // s. It gives up after 1200 rounds, about 60 s, so a test that fails early does not leave
        // git hanging. The loop ends with status 0, so git carries on.
        writeScript(f.repo.gitDir() + "/hooks/" + c.hook,
                    "touch '" + flags.file("held") + "'\n"
                    "i=0; while [ ! -e '" + flags.file("go") + "' ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n");
        RepositoryController* controller = openTab(f.repo);
        ASSERT_TRUE(controller);
        const QPointer<KrelSheetController> sheet = sheetFromSidebar<KrelSheetController>(controller, c.branch, c.item);
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
        QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
        // Only now is git known to be at work. An Escape sent earlier could reach the sheet before
        // git started.
        ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(flags.file("held")); }));

        QTest::keyClick(sheet, Qt::Key_Escape);
        EXPECT_TRUE(sheet && sheet->isVisible()) << "the sheet went while git still worked";

        writeFile(flags.file("go"), "");
        ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
        EXPECT_TRUE(waitForRefresh(controller));
        EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
        // merge-tree works out the merged tree without touching the files. Both cases must end
        // with a.txt, m.txt and t.txt. Had git done nothing, main would lack t.txt, or topic
        // m.txt, and the trees would differ.
        EXPECT_EQ(f.repo.revParse(std::string(c.checkedOut) + "^{tree}"),
                  trimmed(f.repo.git({"merge-tree", "--write-tree", "main", "topic"})));
    }
}

TEST_F(MergeRebaseSheetsTest, MergingABranchThatATagShadowsMergesTheBranch)
{
    Diverged f;
    // git looks up a short name among the tags before the branches, so plain "topic" now means the
    // base commit. main already contains that one, and merging it would make no merge commit at
    // all.
    f.repo.tag("topic", "topic~1");
    f.repo.checkout("main");
    RepositoryController* controller = openTab(f.repo);
    ASSERT_TRUE(controller);
    const QPointer<MergeWindowController> sheet =
        sheetFromSidebar<MergeWindowController>(controller, "topic", "Merge into 'main'…");
    ASSERT_TRUE(sheet);
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
    EXPECT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    // The second parent is what was merged. The full name is needed here too, as the short one
    // would give the tag.
    EXPECT_EQ(f.repo.revParse("HEAD^2"), f.repo.revParse("refs/heads/topic"));
}

// The mode picked in the sheet is what git does, whatever merge.ff the user's configuration sets.
TEST_F(MergeRebaseSheetsTest, TheChosenModeHoldsWhateverMergeFfTheConfigurationSays)
{
    enum Item { fastForwardIfPossible, noFastForward, squash }; // Down presses from the first item
    struct Case {
        const char* mergeFf;
        bool diverged; // main has a commit of its own, so no fast-forward is possible
        Item item;
        int parentsOfHead; // 0: HEAD stays and the index holds the squashed change
    };
    // Left to itself, merge.ff would steer git elsewhere: false makes a merge commit where the
    // first row expects a fast-forward, and only refuses the merge of diverged branches that the
    // third row expects to succeed.
    for (const Case& c : {Case{"false", false, fastForwardIfPossible, 1}, Case{"false", false, squash, 0},
                          Case{"only", true, fastForwardIfPossible, 2}, Case{"only", true, squash, 0},
                          Case{"only", false, noFastForward, 2}}) {
        SCOPED_TRACE(std::string("merge.ff=") + c.mergeFf + ", item " + std::to_string(c.item) +
                     (c.diverged ? ", diverged" : ""));
        TestRepo repo;
        repo.commit("base", {{"a.txt", "a\n"}});
        repo.branch("topic");
        // Without this commit main stays at base, an ancestor of topic, and a fast-forward is
        // possible.
        if (c.diverged)
            repo.commit("main change", {{"m.txt", "m\n"}});
        repo.checkout("topic");
        const std::string topic = repo.commit("topic change", {{"t.txt", "t\n"}});
        repo.checkout("main");
        const std::string before = repo.revParse("HEAD");
        repo.git({"config", "merge.ff", c.mergeFf});
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        const QPointer<MergeWindowController> sheet =
            sheetFromSidebar<MergeWindowController>(controller, "topic", "Merge into 'main'…");
        ASSERT_TRUE(sheet);
        sheet->optionsPopUpButton->setFocus();
        // Home gives a known start whatever item was selected at first. From there squash, with
        // the value 2, takes two Down presses.
        QTest::keyClick(sheet->optionsPopUpButton, Qt::Key_Home);
        for (int i = 0; i < c.item; ++i)
            QTest::keyClick(sheet->optionsPopUpButton, Qt::Key_Down);
        ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
        QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
        EXPECT_TRUE(waitForRefresh(controller));
        EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
        if (c.parentsOfHead == 0) {
            EXPECT_EQ(repo.revParse("HEAD"), before);
            // ":t.txt" is the file as the index has it, so this shows the squashed change staged
            // but not committed.
            EXPECT_EQ(repo.git({"show", ":t.txt"}), "t\n");
        } else if (c.parentsOfHead == 1) {
            // A fast-forward makes no commit: HEAD is topic's own commit, whose one parent is
            // base.
            EXPECT_EQ(repo.revParse("HEAD"), topic);
        } else {
            // The first parent must be where main stood and the second the merged branch. Swapped,
            // main's first-parent history would run through topic.
            EXPECT_EQ(repo.revParse("HEAD^1"), before);
            EXPECT_EQ(repo.revParse("HEAD^2"), topic);
        }
    }
}

// git stashes the changes before a pre-rebase hook may veto the rebase, and a veto left them only
// in git's state folder: the working tree clean, the stash list empty, no abort possible.
TEST_F(MergeRebaseSheetsTest, LocalChangesComeBackWhenGitRefusesTheRebaseAfterStashingThem)
{
    Diverged f;
    // t.txt is tracked on topic, which Diverged leaves checked out, so this edit is a change that
    // a stash takes along.
    writeFile(f.repo.path() + "/t.txt", "t\nmine\n");
    writeScript(f.repo.gitDir() + "/hooks/pre-rebase", "echo 'not today' >&2\nexit 1\n");
    RepositoryController* controller = openTab(f.repo);
    ASSERT_TRUE(controller);
    const QPointer<RebaseController> sheet =
        sheetFromSidebar<RebaseController>(controller, "main", "Rebase on 'main'…");
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
    // A click toggles, so the box is cleared first. Otherwise a box that starts out ticked would
    // be unticked by the click.
    sheet->stashAndReapplyCheckbox->setChecked(false);
    clickCheckBox(sheet->stashAndReapplyCheckbox);
    ASSERT_TRUE(sheet->stashAndReapplyCheckbox->isChecked());
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    // Nothing changed in the end: the sheet stays as it was chosen, with git's reason.
    ASSERT_TRUE(waitFor([&] { return !sheet || (sheet->submitButton->isEnabled() && !sheet->statusLabel->isHidden()); }));
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_TRUE(sheet->statusLabel->text().contains("pre-rebase")) << sheet->statusLabel->text().toStdString();
    EXPECT_TRUE(sheet->stashAndReapplyCheckbox->isChecked());
    EXPECT_EQ(errorSheetCount(controller), 0);
    EXPECT_EQ(fileBytes(f.repo.path() + "/t.txt"), "t\nmine\n");
    // The blank before M means changed but not staged, just as the edit was before the rebase.
    EXPECT_EQ(f.repo.git({"status", "--porcelain"}), " M t.txt\n");
    // git keeps the state of a running rebase in this folder. Left behind, it would make git
    // believe that one is still in progress.
    EXPECT_FALSE(std::filesystem::exists(f.repo.gitDir() + "/rebase-merge"));
    QTest::mouseClick(sheet->cancelButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
}

} // namespace
} // namespace krel::test
