/*
 * Puts the rename sheet through its paces on a branch that was pushed to a bare origin: names that
 * clash or are malformed, a rename on the remote as well, a remote that has moved, and a rename
 * that git refuses. Each test builds a PushedBranch and creates the sheet from its module and
 * references. Some hand the sheet to submit and inspect the outcome, others show it on the tab and
 * type into it. The results are read from the local repository, from origin directly and from the
 * pins in the repository's settings.
 */
#include "ui/Commands/BranchSheetTestSupport.h"

#include "Commands/Branch/RenameLocalBranchWindowController.h"
#include "Widgets/AutoComplete/AutoCompleteTextField.h"
#include "Widgets/AutoComplete/AutoCompleteWindowController.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace krel::test {
namespace {

class RenameBranchSheetTest : public BranchSheetTest {};

// feature is checked out, pushed and tracking origin/feature, pinned with its upstream.
struct PushedBranch {
    TestRepo origin{TestRepo::Kind::Bare};
    TestRepo repo;
    GitModulePtr module;

    PushedBranch()
    {
        repo.commit("base", {{"a.txt", "a\n"}});
        repo.git({"remote", "add", "origin", "file://" + origin.path()});
        repo.branch("feature");
        repo.checkout("feature");
        repo.commit("feature work", {{"f.txt", "f\n"}});
        // Pushing main too gives origin a second branch for a new name to clash with, and `-u`
        // makes origin/feature the upstream that the sheet offers to rename.
        repo.git({"push", "-q", "-u", "origin", "main", "feature"});
        module = BranchSheetTest::moduleOf(repo);
        module->settings().modify([](RepositorySettings::Values& values) {
            // The pins hold the branch and its upstream, to show which of them follow a rename.
            // The filter lists feature twice on purpose: a rename replaces the first entry and
            // leaves the second.
            values.pinnedReferences = {"refs/heads/main", "refs/heads/feature", "refs/remotes/origin/feature"};
            values.filterReferences = {"refs/heads/feature", "refs/heads/feature"};
        });
        // Also written to disk, so that the tests start with file and memory in agreement.
        RepositorySettings::save(*module);
    }

    std::vector<std::string> remoteBranches() { return origin.lines({"for-each-ref", "--format=%(refname) %(objectname)"}); }
};

TEST_F(RenameBranchSheetTest, RenamesOnTheRemoteAndPinsFollow)
{
    PushedBranch f;
    // Kept from before the rename, since origin/feature is gone afterwards. The same SHA is
    // expected in the push command, both as lease and as source.
    const std::string oldSha = f.repo.revParse("origin/feature");
    const auto references = referencesOf(*f.module);
    auto* sheet = new RenameLocalBranchWindowController(f.module, references, localBranchOf(references, "feature"));
    EXPECT_EQ(sheet->newBranchNameTextField->text(), "feature");
    EXPECT_FALSE(sheet->renameRemoteBranchCheckbox->isHidden());
    EXPECT_EQ(sheet->renameRemoteBranchCheckbox->text(), "Also rename 'origin/feature'");
    EXPECT_EQ(sheet->submitButton->text(), "Rename");
    const auto outcome = submit(sheet, [&] {
        // Ticked before any name is typed, because it widens the clash check to the remote: "main"
        // is now reported as origin/main, while without the tick the message names the local main.
        sheet->renameRemoteBranchCheckbox->setChecked(true);
        sheet->newBranchNameTextField->setText("main");
        EXPECT_FALSE(sheet->submitButton->isEnabled());
        EXPECT_EQ(sheet->statusLabel->text(), "Branch origin/main already exists");
        sheet->newBranchNameTextField->setText("topic");
        EXPECT_TRUE(sheet->submitButton->isEnabled());
        EXPECT_EQ(sheet->statusLabel->text(), "Renaming can break tracking references for other users");
    });
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->kind(), KrelSheetResult::Kind::success)
        << (outcome->error() ? outcome->error()->description().toStdString() : "");
    const auto remote = f.remoteBranches();
    EXPECT_NE(std::find(remote.begin(), remote.end(), "refs/heads/topic " + oldSha), remote.end());
    for (const auto& line : remote)
        EXPECT_EQ(line.find("refs/heads/feature"), std::string::npos) << line;
    EXPECT_EQ(f.repo.lines({"rev-parse", "--abbrev-ref", "topic@{upstream}"}).front(), "origin/topic");
    const auto job = loggedJob("Rename branch 'topic'");
    ASSERT_TRUE(job);
    EXPECT_EQ(job->flags(), 1);
    const QString output = job->monitor()->output();
    const QString sha = qs(oldSha);
    // The push creates topic and deletes feature in one atomic step, and the lease lets it through
    // only while origin's feature is still at the SHA known here. The upstream is set to
    // origin/topic by a command of its own.
    for (const QString& line : {QStringLiteral("$ git branch -m --end-of-options feature topic\n"),
                                "$ git push --atomic --force-with-lease=refs/heads/feature:" + sha +
                                    " --progress --end-of-options origin " + sha + ":refs/heads/topic :refs/heads/feature\n",
                                QStringLiteral("$ git branch --set-upstream-to refs/remotes/origin/topic --end-of-options topic\n")})
        EXPECT_NE(output.indexOf(line), -1) << line.toStdString() << output.toStdString();
    // The pins may be updated after the sheet has reported its result, so wait for the new name
    // before comparing the lists.
    ASSERT_TRUE(waitFor([&] { return f.module->settings().values().pinnedReferences.contains("refs/heads/topic"); }));
    const auto values = f.module->settings().values();
    EXPECT_EQ(values.pinnedReferences,
              QStringList({"refs/heads/main", "refs/heads/topic", "refs/remotes/origin/topic"}));
    EXPECT_EQ(values.filterReferences, QStringList({"refs/heads/topic", "refs/heads/feature"}));
    // What reached the file is what the settings hold.
    EXPECT_EQ(RepositorySettings::load(*f.module)->values().pinnedReferences, values.pinnedReferences);
}

// The other clone pushes to feature and this repository does not fetch, so its origin/feature is
// out of date. The lease then rejects the push, and as the push is atomic, topic is not created on
// origin either. The local rename has already happened by then and is kept.
TEST_F(RenameBranchSheetTest, RemoteThatMovedSinceTheFetchStaysAsItWas)
{
    PushedBranch f;
    TempDir otherDir;
    runProgram({"git", "clone", "-q", "-b", "feature", "file://" + f.origin.path(), otherDir.file("c")}, otherDir.path());
    TestRepo other = TestRepo::at(otherDir.file("c"));
    other.commit("pushed by someone else", {{"o.txt", "o\n"}});
    other.git({"push", "-q", "origin", "feature"});
    // Taken after the other clone's push, so that it includes the commit which the failed rename
    // must not lose.
    const auto before = f.remoteBranches();

    const auto references = referencesOf(*f.module);
    // The last argument fills in the new name, so the callback has nothing to type.
    auto* sheet = new RenameLocalBranchWindowController(f.module, references, localBranchOf(references, "feature"),
                                                        QStringLiteral("topic"));
    const auto outcome = submit(sheet, [&] { sheet->renameRemoteBranchCheckbox->setChecked(true); });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind(), KrelSheetResult::Kind::error);
    EXPECT_EQ(f.remoteBranches(), before);
    // The local rename went through; its pin follows it.
    EXPECT_EQ(f.repo.lines({"rev-parse", "--abbrev-ref", "HEAD"}).front(), "topic");
    ASSERT_TRUE(waitFor([&] { return f.module->settings().values().pinnedReferences.contains("refs/heads/topic"); }));
    // Origin still has feature, so the pin on the remote branch keeps its old name while the local
    // pin moves.
    EXPECT_TRUE(f.module->settings().values().pinnedReferences.contains("refs/remotes/origin/feature"));
}

TEST_F(RenameBranchSheetTest, NoRemoteOptionWhenTheUpstreamHasAnotherName)
{
    PushedBranch f;
    // `git branch -m` takes the tracking configuration along, so Feat still has origin/feature as
    // its upstream. As the two names differ, there is no matching remote branch to offer.
    f.repo.git({"branch", "-m", "Feat"});
    const auto references = referencesOf(*f.module);
    auto* sheet = new RenameLocalBranchWindowController(f.module, references, localBranchOf(references, "Feat"));
    EXPECT_TRUE(sheet->renameRemoteBranchCheckbox->isHidden());
    // The shown name clashes with the branch itself, in any case.
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    EXPECT_EQ(sheet->statusLabel->text(), "Branch Feat already exists");
    sheet->newBranchNameTextField->setText("feat");
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    EXPECT_EQ(sheet->statusLabel->text(), "Branch feat differs only in case from the existing Feat");
    // This sheet was never shown, so the test has to delete it.
    delete sheet;
}

// What the user reads: the window names the sheet's work, and each problem shows whole beside its
// icon, however narrow the sheet opened.
TEST_F(RenameBranchSheetTest, ProblemsShowWholeInAWindowNamedAfterTheRename)
{
    PushedBranch f;
    const auto references = referencesOf(*f.module);
    auto* sheet = new RenameLocalBranchWindowController(f.module, references, localBranchOf(references, "feature"));
    // Turns null when the sheet is destroyed, which is how the end of the test sees that Escape
    // closed it.
    QPointer<KrelSheetController> shown(sheet);
    sheet->showSheet(tab);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    EXPECT_EQ(sheet->windowTitle(), "Rename 'feature'");
    QLabel* label = sheet->statusLabel;
    QLineEdit* field = sheet->newBranchNameTextField;
    const struct {
        const char* typed;
        const char* problem;
    } cases[] = {{"main", "Branch main already exists"}, {"-x", "Name cannot begin with '-'"}};
    for (const auto& c : cases) {
        // The typed keys must replace the whole name; without the selection they would be added to
        // what the field already holds.
        sheet->newBranchNameTextField->selectAll();
        QTest::keyClicks(sheet->newBranchNameTextField, c.typed);
        EXPECT_EQ(label->text(), c.problem);
        // The label needs a layout pass to grow with its text, so this is polled. The sizes are
        // printed if it never fits.
        EXPECT_TRUE(waitFor([&] { return problemReadsWhole(*sheet, *field); }))
            << c.typed << ": label " << label->width() << "x" << label->height() << ", field " << field->height();
    }
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !shown; }));
}


// The name passes the sheet's own checks, but git needs to create other.lock to write the new ref
// and finds it there already, so the rename fails only once it runs. The sheet must then stay open
// with the typed name, show git's reason and accept another attempt.
TEST_F(RenameBranchSheetTest, ANameGitRefusesKeepsTheSheetWithWhatWasTyped)
{
    PushedBranch f;
    const auto references = referencesOf(*f.module);
    // Guarded, because the sheet is destroyed once a rename succeeds, and the waits below must be
    // able to notice that.
    QPointer<RenameLocalBranchWindowController> sheet(
        new RenameLocalBranchWindowController(f.module, references, localBranchOf(references, "feature")));
    sheet->showSheet(tab);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    // A well-formed name, yet git finds the branch's file locked.
    f.repo.write(".git/refs/heads/other.lock", "");
    sheet->newBranchNameTextField->selectAll();
    QTest::keyClicks(sheet->newBranchNameTextField, "other");
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    // Cancel being enabled again marks the end of the failed attempt. The null test comes first,
    // so a sheet that closed by mistake ends the wait instead of being dereferenced.
    ASSERT_TRUE(waitFor([&] { return !sheet || sheet->cancelButton->isEnabled(); }));
    ASSERT_TRUE(sheet) << "the sheet stays open";
    EXPECT_EQ(sheet->newBranchNameTextField->text(), "other");
    EXPECT_TRUE(sheet->newBranchNameTextField->isEnabled());
    EXPECT_TRUE(sheet->statusLabel->text().contains("other")) << sheet->statusLabel->text().toStdString();
    // git's longer reason reads whole and leaves the field its height.
    EXPECT_TRUE(waitFor([&] { return problemReadsWhole(*sheet, *sheet->newBranchNameTextField); }));
    // The refused rename must leave the checked-out branch under its old name.
    EXPECT_EQ(f.repo.lines({"branch", "--show-current"}).front(), "feature");

    // Another name goes through.
    sheet->newBranchNameTextField->setFocus();
    // The second attempt uses the keyboard alone: select all, type over the refused name and press
    // Return in the field, which submits like the button.
    QTest::keyClick(sheet->newBranchNameTextField, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sheet->newBranchNameTextField, "topic");
    QTest::keyClick(sheet->newBranchNameTextField, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !sheet; }));
    EXPECT_EQ(f.repo.lines({"branch", "--show-current"}).front(), "topic");
}
} // namespace
} // namespace krel::test
