/*
 * Runs two further kinds of checkout on real repositories: a branch combined with a sync against
 * its remote branch, and a tag checked out at its commit. DivergedPair builds a history in which
 * none, rebase, merge and reset leave four different logs, so the log of L tells which action ran.
 * The tests submit through the shared helper and then compare git's own state, and some also read
 * the job's last progress message from the tab's log.
 */
#include "ui/Commands/BranchSheetTestSupport.h"

#include "Commands/Checkout/CheckoutAndSyncController.h"
#include "Commands/Checkout/CheckoutRevisionController.h"
#include "Sheets/LocalChangesOptionsView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace krel::test {
namespace {

class CheckoutSheetsTest : public BranchSheetTest {};

// L and origin/L have diverged: each has a commit the other lacks.
struct DivergedPair {
    TestRepo origin{TestRepo::Kind::Bare};
    TestRepo repo;

    DivergedPair()
    {
        repo.commit("base", {{"a.txt", "a\n"}});
        repo.git({"remote", "add", "origin", "file://" + origin.path()});
        repo.branch("L");
        repo.checkout("L");
        repo.commit("remote", {{"r.txt", "r\n"}});
        repo.git({"push", "-q", "-u", "origin", "L"});
        // Drops "remote" from L while the pushed origin/L keeps it; the next commit then makes the
        // two diverge. The commits add different files, r.txt and l.txt, so rebase and merge
        // finish without conflicts.
        repo.git({"reset", "-q", "--hard", "HEAD~1"});
        repo.commit("local", {{"l.txt", "l\n"}});
        repo.checkout("main");
    }

    // Naming L instead of HEAD ties the result to that branch, whichever one is checked out.
    std::vector<std::string> log() { return repo.lines({"log", "--format=%s", "L"}); }
};

TEST_F(CheckoutSheetsTest, CheckoutAndSyncOnDivergedPair)
{
    struct Case {
        SyncAction action;
        const char* submitTitle;
        std::vector<std::string> log;
    };
    // Logs are newest first. Rebase puts "local" on top of "remote" with no merge commit, merge
    // keeps both and adds its own commit, and reset drops "local" altogether. With none, L stays
    // as the fixture left it.
    const Case cases[] = {
        {SyncAction::none, "Checkout", {"local", "base"}},
        {SyncAction::rebase, "Checkout and Rebase", {"local", "remote", "base"}},
        {SyncAction::merge, "Checkout and Merge", {"Merge remote-tracking branch 'origin/L' into L", "local", "remote", "base"}},
        {SyncAction::reset, "Checkout and Reset", {"remote", "base"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.submitTitle);
        DivergedPair f;
        const auto references = referencesOf(*moduleOf(f.repo));
        auto* sheet = new CheckoutAndSyncController(moduleOf(f.repo), localBranchOf(references, "L"),
                                                    remoteBranchOf(references, "origin/L"), {}, false);
        // Submit names the pop-up's entry from the start.
        EXPECT_EQ(sheet->submitButton->text(), "Checkout and Rebase");
        const auto outcome = submit(sheet, [&] {
            // The index is the enum's integer value, so the pop-up's entries have to stay in the
            // order of SyncAction.
            sheet->actionTypePopUpButton->setCurrentIndex(int(c.action));
            EXPECT_EQ(sheet->submitButton->text(), c.submitTitle);
        });
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind(), KrelSheetResult::Kind::success)
            << (outcome->error() ? outcome->error()->description().toStdString() : "");
        EXPECT_EQ(f.repo.lines({"rev-parse", "--abbrev-ref", "HEAD"}).front(), "L");
        EXPECT_EQ(f.log(), c.log);
        if (c.action == SyncAction::reset) {
            const auto job = loggedJob("Checkout 'L'");
            ASSERT_TRUE(job);
            // The commit id is shortened to seven characters: an id starting with 1234567ab reads
            // as Reset to '1234567'.
            EXPECT_EQ(job->monitor()->progressMessage().value_or(QString()),
                      "Reset to '" + qs(f.repo.revParse("origin/L")).left(7) + "'");
        }
    }
}

TEST_F(CheckoutSheetsTest, HardResetOverLocalChangesNeedsTheStash)
{
    DivergedPair f;
    // a.txt comes from the base commit and neither side changes it, so the stashed edit can be
    // reapplied after the reset without a conflict.
    f.repo.write("a.txt", "changed\n");
    const auto references = referencesOf(*moduleOf(f.repo));
    auto* sheet = new CheckoutAndSyncController(moduleOf(f.repo), localBranchOf(references, "L"),
                                                remoteBranchOf(references, "origin/L"), {}, true);
    // A hard reset would destroy the edit when it is not stashed, so Submit has to be disabled for
    // that pair of choices and come back as soon as the box is ticked.
    sheet->stashAndReapplyCheckbox->setChecked(false);
    sheet->actionTypePopUpButton->setCurrentIndex(int(SyncAction::reset));
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    sheet->stashAndReapplyCheckbox->setChecked(true);
    EXPECT_TRUE(sheet->submitButton->isEnabled());
    const auto outcome = submit(sheet);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind(), KrelSheetResult::Kind::success)
        << (outcome->error() ? outcome->error()->description().toStdString() : "");
    EXPECT_EQ(f.repo.revParse("L"), f.repo.revParse("origin/L"));
    EXPECT_EQ(fileBytes(f.repo.file("a.txt")), "changed\n");
    EXPECT_TRUE(f.repo.lines({"stash", "list"}).empty());
}

TEST_F(CheckoutSheetsTest, TagIsCheckedOutDetachedAtItsCommit)
{
    TestRepo repo;
    // The commit's id is kept because an annotated tag is an object with an id of its own, and
    // HEAD is compared with the commit.
    const std::string tagged = repo.commit("tagged", {{"a.txt", "1\n"}});
    repo.annotatedTag("v1", "release");
    repo.commit("later", {{"a.txt", "2\n"}});
    const auto inputs = inputsOf(repo, false);
    std::shared_ptr<const Tag> tag;
    // tag stays null when no name matches; the assertion after the loop then stops the test before
    // tag->sha() is reached.
    for (const auto& candidate : inputs.repositoryReferences.tags())
        if (candidate->name() == "v1")
            tag = candidate;
    ASSERT_TRUE(tag);
    auto* sheet = new CheckoutRevisionController(inputs, std::shared_ptr<const GitPoint>(tag), tag->sha());
    EXPECT_TRUE(sheet->localChangesOptionsView->isHidden());
    const auto outcome = submit(sheet);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind(), KrelSheetResult::Kind::success);
    EXPECT_EQ(repo.revParse("HEAD"), tagged);
    // symbolic-ref exits non-zero when HEAD points at a commit instead of a branch, so the failing
    // exit code is the expected result.
    EXPECT_TRUE(repo.tryGit({"symbolic-ref", "-q", "HEAD"}).exitCode != 0);
    const auto job = loggedJob("Checkout 'v1'");
    ASSERT_TRUE(job);
    EXPECT_EQ(job->monitor()->progressMessage().value_or(QString()), "Detached HEAD");
}

} // namespace
} // namespace krel::test
