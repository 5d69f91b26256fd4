/*
 * Drives the save-as-patch and apply-patch sheets against temporary git repositories and lets git
 * judge the result. The save tests load a revision, submit the sheet, answer its save panel, and
 * then replay the written file, through the apply sheet or with git am. The apply tests go from a
 * patch file to the work tree, the index and HEAD, for a plain diff as well as for a series of
 * commits. The folder remembered in UserDefaults is shared state, so a test that saves sets it
 * before building the sheet.
 */
#include "ui/Commands/BranchSheetTestSupport.h"

#include "Commands/Patch/ApplyPatchController.h"
#include "Commands/Patch/SaveAsPatchController.h"
#include "Git/Commands/Revision/Patches/PatchSubjects.h"
#include "Widgets/Views/GitPointsView.h"
#include "platform/UserDefaults.h"
#include "support/TestWaitsHere.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <fstream>

namespace krel::test {
namespace {

class PatchSheetsTest : public BranchSheetTest {
protected:
    void SetUp() override
    {
        BranchSheetTest::SetUp();
    }

    // The save sheet takes a revision object instead of a sha, so this asks patchSubjects for the
    // commit and expects exactly one entry back.
    static RevisionPtr revisionOf(const GitModule& module, const std::string& sha)
    {
        const auto listed = testWaitsFor([&] {
            return git::revisions::patchSubjects(module, Sha::fromString(qs(sha)).value());
        });
        EXPECT_TRUE(listed.ok() && listed.value().size() == 1);
        return listed.value().front();
    }

    // The stable patch ids of `range`, in order.
    static std::vector<std::string> patchIds(TestRepo& repo, const std::string& range)
    {
        std::vector<std::string> ids;
        // git patch-id prints the patch id followed by the commit id. Keeping the first 40
        // characters drops the commit id, which would differ between two repositories holding the
        // same change.
        for (const auto& line : repo.lines({"rev-list", "--reverse", range}))
            ids.push_back(repo.git({"patch-id", "--stable"}, repo.git({"show", line})).substr(0, 40));
        return ids;
    }
};

TEST_F(PatchSheetsTest, ProposedNameIsCleanedLikeFormatPatch)
{
    // Runs of characters unfit for a file name become one hyphen, so ": " gives a single "-", and
    // separators at either end are dropped. Repeated dots shrink to one: "../../etc/passwd" turns
    // into ".-.-etc-passwd", which holds neither ".." nor a slash and so cannot leave the chosen
    // folder.
    const struct {
        const char* subject;
        const char* name;
    } cases[] = {
        {"Fix a/b: crash", "Fix-a-b-crash"},
        {"  leading and trailing..  ", "leading-and-trailing"},
        {"../../etc/passwd", ".-.-etc-passwd"},
        {"keep_under.score", "keep_under.score"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveAsPatchController::sanitizedSubject(c.subject), c.name) << c.subject;
}

TEST_F(PatchSheetsTest, SavedRangeAppliesAsTheSameCommits)
{
    TestRepo repo;
    const std::string base = repo.commit("base", {{"a.txt", "a\n"}});
    // The slash and the body matter here: the proposed name below must come from the subject
    // alone, with the slash replaced.
    const std::string first = repo.commit("first: change a/b\n\nbody", {{"a.txt", "a1\n"}});
    repo.commit("second", {{"b.txt", "b\n"}});
    const std::string last = repo.commit("third", {{"a.txt", "a3\n"}});
    const auto module = moduleOf(repo);
    TempDir folder;
    UserDefaults::standard().setRecentPatchDirectory(qs(folder.path()));

    // Without a second sha the sheet stands for a single commit, and the name is built from the
    // folder, seven sha digits and the cleaned subject.
    auto* one = new SaveAsPatchController(module, revisionOf(*module, first), std::nullopt);
    const QString folderName = QFileInfo(qs(repo.path())).fileName();
    EXPECT_EQ(one->proposedFileName(), folderName + "-" + qs(first.substr(0, 7)) + "-first-change-a-b.patch");
    // This sheet is never submitted, so the test frees it itself.
    delete one;

    // With a second sha the sheet covers a range, and the name carries both short shas, newest
    // first, in place of a subject.
    auto* sheet = new SaveAsPatchController(module, revisionOf(*module, last), Sha::fromString(qs(first)).value());
    bool loaded = false;
    // Connected before the sheet is submitted, so that the signal cannot pass unnoticed.
    QObject::connect(sheet, &SaveAsPatchController::revisionsLoaded, [&] { loaded = true; });
    const QString expectedName = folderName + "-" + qs(last.substr(0, 7)) + "-" + qs(first.substr(0, 7)) + ".patch";
    EXPECT_EQ(sheet->proposedFileName(), expectedName);
    const std::string path = folder.file("range.patch");
    const auto outcome = submit(sheet, [&] {
        ASSERT_TRUE(waitFor([&] { return loaded; }));
        EXPECT_EQ(sheet->revisionsLabel->text(), "Revisions:");
        // The range includes its starting commit: first, second and third make three, where git's
        // own first..last would give two.
        EXPECT_EQ(sheet->gitPointsView->gitPoints.size(), 3);
        // The panel is answered from the event loop, after this callback has returned, because it
        // is the submission that brings the panel up.
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(sheet->savePanel);
            EXPECT_EQ(sheet->savePanel->directory().absolutePath(), qs(folder.path()));
            // QFileDialog::accept is protected, while QDialog::accept is public and virtual. The
            // cast makes the call possible and still runs the file dialog's own version.
            sheet->savePanel->selectFile(qs(path));
            // The dialog's own accept reads the chosen name.
            static_cast<QDialog*>(sheet->savePanel.data())->accept();
        });
    });
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->kind(), KrelSheetResult::Kind::success)
        << (outcome->error() ? outcome->error()->description().toStdString() : "");

    repo.git({"clone", "-q", repo.path(), folder.file("clone")});
    TestRepo clone = TestRepo::at(folder.file("clone"));
    // The clone arrives with all the commits, so it is put back to base; otherwise the patches
    // would have nothing left to add.
    clone.git({"reset", "-q", "--hard", base});
    // The blanks and the newline around the path stand for pasted text. The enabled button shows
    // that the sheet trims them before looking for the file.
    auto* apply = new ApplyPatchController(moduleOf(clone), "  " + qs(path) + "\n");
    EXPECT_FALSE(apply->createCommitsCheckboxView->isHidden());
    EXPECT_TRUE(apply->submitButton->isEnabled());
    const auto applied = submit(apply, [&] { apply->createCommitsCheckbox->setChecked(true); });
    ASSERT_TRUE(applied);
    ASSERT_EQ(applied->kind(), KrelSheetResult::Kind::success)
        << (applied->error() ? applied->error()->description().toStdString() : "");
    // Patch ids are compared because the shas of reapplied commits also depend on committer and
    // time. Equal lists mean the same changes, in the same number and order.
    EXPECT_EQ(patchIds(clone, base + "..HEAD"), patchIds(repo, base + ".." + last));
    const auto job = loggedJob("Apply patch");
    ASSERT_TRUE(job);
    EXPECT_EQ(job->flags(), 7);
}

TEST_F(PatchSheetsTest, RangeFromTheFirstCommitHoldsEveryCommit)
{
    TestRepo repo;
    const std::string root = repo.commit("root", {{"a.txt", "a\n"}});
    repo.commit("second", {{"b.txt", "b\n"}});
    const std::string last = repo.commit("third", {{"a.txt", "a3\n"}});
    const auto module = moduleOf(repo);
    TempDir folder;
    UserDefaults::standard().setRecentPatchDirectory(qs(folder.path()));

    // The root commit has no parent, so a range that includes it cannot be expressed as starting
    // from the parent of its first commit.
    auto* sheet = new SaveAsPatchController(module, revisionOf(*module, last), Sha::fromString(qs(root)).value());
    bool loaded = false;
    QObject::connect(sheet, &SaveAsPatchController::revisionsLoaded, [&] { loaded = true; });
    const std::string path = folder.file("all.patch");
    const auto outcome = submit(sheet, [&] {
        ASSERT_TRUE(waitFor([&] { return loaded; }));
        EXPECT_EQ(sheet->gitPointsView->gitPoints.size(), 3);
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(sheet->savePanel);
            sheet->savePanel->selectFile(qs(path));
            static_cast<QDialog*>(sheet->savePanel.data())->accept();
        });
    });
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->kind(), KrelSheetResult::Kind::success)
        << (outcome->error() ? outcome->error()->description().toStdString() : "");

    // An empty repository takes the series only if the root's patch, which creates a.txt, comes
    // first; the third patch edits that file.
    TestRepo empty;
    empty.git({"am", "-q", path});
    EXPECT_EQ(empty.lines({"log", "--format=%s"}), (std::vector<std::string>{"third", "second", "root"}));
}

TEST_F(PatchSheetsTest, PlainPatchGoesToTheWorkTree)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.write("a.txt", "b\n");
    TempDir folder;
    const std::string path = folder.file("change.diff");
    // The stream is a temporary, closed at the end of this statement, so the diff is complete on
    // disk before the sheet reads it. The checkout that follows restores a.txt, as the patch could
    // not apply to a file that already has the change.
    std::ofstream(path) << repo.git({"diff"});
    repo.git({"checkout", "--", "a.txt"});
    auto* sheet = new ApplyPatchController(moduleOf(repo), qs(path));
    // A bare diff has no author or message to make a commit from, so the choice is not offered.
    EXPECT_TRUE(sheet->createCommitsCheckboxView->isHidden());
    sheet->pathTextField->setText(qs(folder.file("missing.diff")));
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    sheet->pathTextField->setText(qs(path));
    const auto outcome = submit(sheet);
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->kind(), KrelSheetResult::Kind::success)
        << (outcome->error() ? outcome->error()->description().toStdString() : "");
    // git applies three-way to the index as well.
    EXPECT_EQ(repo.lines({"status", "--porcelain"}), (std::vector<std::string>{"M  a.txt"}));
    // The count is still one: the change was staged, not committed.
    EXPECT_EQ(repo.lines({"rev-list", "--count", "HEAD"}).front(), "1");
}

TEST_F(PatchSheetsTest, CommitsThatCannotApplyLeaveTheRepositoryAsItWasUnlessTheyConflict)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "1\n2\n3\n"}});
    repo.commit("two", {{"a.txt", "1\nTWO\n3\n"}});
    repo.commit("added", {{"b.txt", "b\n"}});
    TempDir folder;
    const std::string series = folder.file("series.patch");
    std::ofstream(series) << repo.git({"format-patch", "--stdout", "HEAD~2..HEAD"});
    // The first patch in this file would apply by itself and the second cannot. An unchanged HEAD
    // afterwards therefore proves that the first was undone too.
    const std::string missing = folder.file("missing.patch");
    // The second patch changes a file this repository never had.
    std::ofstream(missing) << repo.git({"format-patch", "--stdout", "-1", "HEAD~1"})
                           << "From 0000000000000000000000000000000000000000 Mon Sep 17 00:00:00 2001\n"
                              "From: A <a@example.com>\nSubject: [PATCH] gone\n\n---\n"
                              "diff --git a/gone.txt b/gone.txt\nindex 1234567..89abcde 100644\n"
                              "--- a/gone.txt\n+++ b/gone.txt\n@@ -1 +1 @@\n-a\n+b\n";
    // Both patch files are written before this reset, since their ranges are counted back from the
    // old HEAD.
    repo.git({"reset", "-q", "--hard", "HEAD~2"});
    const std::string head = repo.revParse("HEAD");

    const auto applyAsCommits = [&](const std::string& path) {
        auto* sheet = new ApplyPatchController(moduleOf(repo), qs(path));
        EXPECT_TRUE(sheet->createCommitsCheckbox->isChecked());
        const auto outcome = submit(sheet);
        EXPECT_TRUE(outcome && outcome->kind() == KrelSheetResult::Kind::error);
        return outcome && outcome->error() ? outcome->error()->description() : QString();
    };
    // Nothing applied, nothing changed: the sheet stays with the file chosen, for another.
    auto* sheet = new ApplyPatchController(moduleOf(repo), qs(missing));
    const auto reason = submitRefused(sheet);
    ASSERT_TRUE(reason);
    EXPECT_TRUE(reason->contains("No patch was applied")) << reason->toStdString();
    EXPECT_EQ(repo.revParse("HEAD"), head);
    EXPECT_EQ(repo.lines({"status", "--porcelain"}), std::vector<std::string>());
    // git am keeps its progress in rebase-apply; the folder's absence means no half-finished run
    // is left to continue or abort.
    EXPECT_FALSE(QFileInfo::exists(qs(repo.gitDir() + "/rebase-apply")));

    // A conflict is left for the user to resolve and continue, or abort.
    repo.commit("local two", {{"a.txt", "1\nZWEI\n3\n"}});
    applyAsCommits(series);
    EXPECT_TRUE(QFileInfo::exists(qs(repo.gitDir() + "/rebase-apply")));
    // UU marks a file changed on both sides. b.txt is not listed because the run stopped at the
    // first patch, before the one that adds it.
    EXPECT_EQ(repo.lines({"status", "--porcelain"}), std::vector<std::string>{"UU a.txt"});
}

} // namespace
} // namespace krel::test
