// Cherry-picks chosen in the revision list's menu of a shown tab, their sheet submitted and a
// stopped pick gone on with from the notification bar and the commit view; git tells what happened.

#include "ui/CommitView/Staging/StagingTestSupport.h"
#include "ui/ContextMenus/ContextMenusTestSupport.h"
#include "ui/WithContextMenus.h"

#include "Commands/Branch/CherryPick/CherryPickController.h"
#include "NotificationBar/NotificationBarController.h"
#include "ui/CheckBoxClick.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace krel::test {
namespace {

class CherryPickFromListTest : public WithContextMenus<StagingTest> {
protected:
    // Right-clicks the rows of `revisions` (newest first, as the list shows them), chooses `item`
    // and submits the sheet it opens, with its commit box switched off unless `commit`; the sheet
    // ends, unless git refused it: then it stays as chosen, its reason holding `refused`, and is
    // cancelled.
    void pickFromList(RepositoryController* controller, TestRepo& repo, const std::vector<std::string>& revisions,
                      const QString& item, bool commit = true, const char* refused = nullptr)
    {
        QStringList commits;
        for (const std::string& revision : revisions)
            commits << QString::fromStdString(repo.revParse(revision));
        QMenu* menu = ContextMenusTest::openRevisionMenu(controller, commits);
        ASSERT_TRUE(menu);
        ASSERT_NO_FATAL_FAILURE(ContextMenusTest::choose(menu, {item}));
        auto* sheet = shownSheet<CherryPickController>(controller);
        ASSERT_TRUE(sheet);
        if (!commit)
            clickCheckBox(sheet->commitChangesCheckbox);
        ASSERT_EQ(sheet->commitChangesCheckbox->isChecked(), commit);
        const QPointer<CherryPickController> shown(sheet);
        QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
        if (refused) {
            ASSERT_TRUE(waitFor([&] { return !shown || (sheet->submitButton->isEnabled() && !sheet->statusLabel->isHidden()); }));
            ASSERT_TRUE(shown && shown->isVisible());
            EXPECT_TRUE(sheet->statusLabel->text().contains(refused)) << sheet->statusLabel->text().toStdString();
            EXPECT_EQ(sheet->commitChangesCheckbox->isChecked(), commit);
            QTest::mouseClick(sheet->cancelButton, Qt::LeftButton);
        }
        ASSERT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }));
        ASSERT_TRUE(waitForJobs(controller));
    }
};

// main: base, "a to main" and "two"; topic: "one", "same two" (what main's "two" did) and
// "a to topic", which conflicts with main.
struct PickSources {
    TestRepo repo;
    PickSources()
    {
        repo.commit("base", {{"a.txt", "base\n"}});
        repo.branch("topic");
        repo.commit("a to main", {{"a.txt", "main\n"}});
        repo.commit("two", {{"two.txt", "2\n"}});
        repo.checkout("topic");
        repo.commit("one", {{"one.txt", "1\n"}});
        repo.commit("same two", {{"two.txt", "2\n"}});
        repo.commit("a to topic", {{"a.txt", "topic\n"}});
        repo.commit("three", {{"three.txt", "3\n"}});
        repo.checkout("main");
    }
};

TEST_F(CherryPickFromListTest, PickingChangesTheBranchAlreadyHasSaysSoAndChangesNothing)
{
    struct Case {
        std::vector<std::string> revisions;
        QString item;
        bool commit;
        const char* told;
    };
    for (const Case& c : {Case{{"main~1"}, "Cherry-pick Commit…", true, "the commit brings no change"},
                          Case{{"topic~2"}, "Cherry-pick Commit…", true, "the commit brings no change"},
                          Case{{"topic~2"}, "Cherry-pick Commit…", false, "the commit brings no change"},
                          Case{{"main", "main~1"}, "Cherry-pick…", true, "the 2 commits bring no change"}}) {
        SCOPED_TRACE(c.revisions.front());
        PickSources f;
        const std::string head = f.repo.revParse("HEAD");
        RepositoryController* controller = openTab(f.repo);
        ASSERT_TRUE(controller);
        // Nothing changed: the sheet stays as chosen, and says why.
        ASSERT_NO_FATAL_FAILURE(pickFromList(controller, f.repo, c.revisions, c.item, c.commit, c.told));
        EXPECT_EQ(errorSheetCount(controller), 0);
        EXPECT_EQ(f.repo.revParse("HEAD"), head);
        EXPECT_TRUE(f.repo.lines({"status", "--porcelain"}).empty());
        EXPECT_FALSE(std::filesystem::exists(f.repo.gitDir() + "/CHERRY_PICK_HEAD"));
        EXPECT_FALSE(std::filesystem::exists(f.repo.gitDir() + "/sequencer"));
    }
}

TEST_F(CherryPickFromListTest, AConflictResolvedToNothingGoesOnWithTheRestOfTheSequence)
{
    PickSources f;
    RepositoryController* controller = openTab(f.repo);
    ASSERT_TRUE(controller);
    ASSERT_NO_FATAL_FAILURE(pickFromList(controller, f.repo, {"topic", "topic~1", "topic~3"}, "Cherry-pick…"));
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    ASSERT_EQ(f.repo.revParse("CHERRY_PICK_HEAD"), f.repo.revParse("topic~1"));
    // The user keeps main's side: the pick has nothing left to commit.
    f.repo.git({"checkout", "--ours", "a.txt"});
    f.repo.git({"add", "a.txt"});
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));

    auto* bar = controller->notificationBarContainer()->findChild<NotificationBarController*>();
    ASSERT_TRUE(bar);
    QPushButton* resolve = bar->button(0);
    ASSERT_TRUE(waitFor([&] { return resolve->isVisible(); }));
    QTest::mouseClick(resolve, Qt::LeftButton);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return view->isVisible(); }));
    EXPECT_EQ(view->commitButton()->text().toStdString(), "Continue Cherry-Pick");
    ASSERT_TRUE(view->commitButton()->isEnabled());
    QTest::mouseClick(view->commitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !view->committingInProgress(); }));
    ASSERT_TRUE(waitForJobs(controller));

    EXPECT_EQ(errorSheetCount(controller), 1) << lastErrorText(controller).toStdString();
    EXPECT_EQ(f.repo.lines({"log", "--format=%s", "-3"}), (std::vector<std::string>{"three", "one", "two"}));
    EXPECT_EQ(fileBytes(f.repo.file("a.txt")), "main\n");
    EXPECT_FALSE(std::filesystem::exists(f.repo.gitDir() + "/CHERRY_PICK_HEAD"));
    EXPECT_FALSE(std::filesystem::exists(f.repo.gitDir() + "/sequencer"));
}

// Once the middle pick's conflict is resolved, one Continue commits it and git goes on with the
// sequence although another tracked file has changes nobody staged.
TEST_F(CherryPickFromListTest, ASequenceGoesOnAfterItsConflictWithUnrelatedChangesLeftUnstaged)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "base\n"}, {"b.txt", "b\n"}});
    repo.branch("side");
    repo.commit("a to main", {{"a.txt", "main\n"}});
    repo.checkout("side");
    repo.commit("first", {{"c.txt", "c\n"}});
    repo.commit("a to side", {{"a.txt", "side\n"}});
    repo.commit("last", {{"d.txt", "d\n"}});
    repo.checkout("main");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ASSERT_NO_FATAL_FAILURE(pickFromList(controller, repo, {"side", "side~1", "side~2"}, "Cherry-pick…"));
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    ASSERT_EQ(repo.revParse("CHERRY_PICK_HEAD"), repo.revParse("side~1"));
    repo.git({"checkout", "--theirs", "a.txt"});
    repo.git({"add", "a.txt"});
    repo.write("b.txt", "mine, not for the picks\n");
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    controller->showCommitView(false);
    controller->refreshAll();
    ASSERT_TRUE(waitFor([&] { return view->commitButton()->text() == "Continue Cherry-Pick" && view->commitButton()->isEnabled(); }))
        << view->commitButton()->text().toStdString();
    QTest::mouseClick(view->commitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !std::filesystem::exists(repo.gitDir() + "/sequencer"); }));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(repo.lines({"log", "--format=%s", "-3"}), (std::vector<std::string>{"last", "a to side", "first"}));
    EXPECT_EQ(repo.git({"status", "--porcelain"}), " M b.txt\n");
    EXPECT_EQ(errorSheetCount(controller), 1) << lastErrorText(controller).toStdString();
}

} // namespace
} // namespace krel::test
