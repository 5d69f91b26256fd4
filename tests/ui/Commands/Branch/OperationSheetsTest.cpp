/*
 * Runs the merge, rebase, cherry-pick, revert and reset sheets, and the fast-forward and upstream
 * commands, on temporary git repositories and checks what git left behind. A sheet test builds a
 * repository, creates the sheet for its document or module, and gives submit a callback that reads
 * and sets the controls. The outcome it gets back is then compared with refs, files and the
 * command line in the job's output. Spies are connected before submit, because predictions and
 * parent lists arrive later by signal. The last two tests use a DocumentSheetHost in place of a
 * tab.
 */
#include "ui/Commands/BranchSheetTestSupport.h"

#include "Commands/Branch/CherryPick/CherryPickController.h"
#include "Commands/Branch/Merge/FastForward.h"
#include "Commands/Branch/Merge/MergeWindowController.h"
#include "Commands/Branch/Merge/RebaseController.h"
#include "Commands/Branch/UpdateTrackingReference.h"
#include "Commands/Reset/ResetBranchWindowController.h"
#include "Commands/Reset/RevertController.h"
#include "Git/Commands/Log/LoadRevisionHeaders.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Refs/RevisionPoint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>

#include "platform/PreferenceKey.h"
#include "support/TestWaitsHere.h"
#include "ui/Commands/DocumentSheetHost.h"

#include <filesystem>

namespace krel::test {
namespace {

class OperationSheetsTest : public BranchSheetTest {
protected:
    // The repository's tab: its job queue runs the sheet's jobs, its data feeds the sheet.
    RepositoryController* showOnTab(TestRepo& repo)
    {
        // The tab changes only when a controller came back. On null the old tab stays and the
        // caller's ASSERT on the returned pointer ends the test.
        RepositoryController* controller = openTab(repo);
        if (controller)
            tab = tabOf(controller);
        return controller;
    }

    // Resolves rev with git itself, then loads that one commit through the application's own
    // loader, so a sheet gets the kind of object it works with. The SHA and the first loaded
    // revision are used directly, so rev must name an existing commit.
    static RevisionPtr revisionOf(TestRepo& repo, const std::string& rev)
    {
        const auto sha = Sha::fromString(qs(repo.revParse(rev)));
        const auto revisions = testWaitsFor([&] { return git::log::loadRevisions({*sha}, *moduleOf(repo)); });
        EXPECT_TRUE(revisions.ok());
        return revisions.value().front();
    }

    // `rev-list --parents -n1` prints the commit followed by its parents on one line, and mid(1)
    // drops the commit itself. For a merge "M left right" gives {left, right}, in the order that
    // git's parent numbers count; a root commit gives an empty list.
    static std::vector<Sha> parentsOf(TestRepo& repo, const std::string& rev)
    {
        std::vector<Sha> parents;
        for (const std::string& parent : repo.lines({"rev-list", "--parents", "-n1", rev}))
            for (const QString& word : qs(parent).split(u' ').mid(1))
                parents.push_back(*Sha::fromString(word));
        return parents;
    }

    // The ASSERT guards the dereference below it, but it returns from this helper alone: the
    // calling test carries on with its remaining checks after a failure here.
    static void expectSuccess(const std::optional<KrelSheetResult>& outcome)
    {
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind(), KrelSheetResult::Kind::success)
            << (outcome->error() ? outcome->error()->description().toStdString() : "");
    }

    // A job that was not logged is recorded as a failure and gives an empty string instead of a
    // null dereference. The caller's find then returns npos, so its own check fails too.
    std::string jobOutput(const QString& name) const
    {
        const auto job = loggedJob(name);
        EXPECT_TRUE(job) << name.toStdString();
        return job ? job->monitor()->output().toStdString() : std::string();
    }
};

// main and topic both change a.txt from "base": they conflict; "clean" only adds a file.
struct MergePairs {
    TestRepo repo;
    MergePairs()
    {
        // The branches are created right after this commit, so all three lines of work share
        // "base" as their merge base.
        repo.commit("base", {{"a.txt", "base\n"}});
        repo.branch("topic");
        repo.branch("clean");
        repo.commit("main change", {{"a.txt", "main\n"}});
        repo.checkout("topic");
        repo.commit("topic change", {{"a.txt", "topic\n"}});
        repo.checkout("clean");
        repo.commit("clean change", {{"b.txt", "b\n"}});
        // The merge goes into the checked-out branch, so the fixture has to end on main.
        repo.checkout("main");
    }
};

// Each case reads the sheet's forecast first and then lets the real merge run, so a wrong forecast
// shows up as a mismatch with the outcome. It also follows the chosen merge mode from the popup
// into the git command and on into the repository's settings.
TEST_F(OperationSheetsTest, MergePredictionMatchesTheRealMergeAndNoFastForwardMakesTwoParents)
{
    struct Case {
        const char* source;
        const char* prediction;
        KrelSheetResult::Kind outcome;
    };
    for (const Case& c : {Case{"clean", "Merge can be done without conflicts", KrelSheetResult::Kind::success},
                          Case{"topic", "Merge will cause conflicts", KrelSheetResult::Kind::error}}) {
        SCOPED_TRACE(c.source);
        // Built anew for each case, since a merge moves main or leaves the repository in the
        // middle of a conflict, and stores its mode in the settings.
        MergePairs f;
        RepositoryController* controller = showOnTab(f.repo);
        ASSERT_TRUE(controller);
        const auto references = referencesOf(*controller->document()->gitModule());
        auto* sheet = new MergeWindowController(controller->document(), localBranchOf(references, c.source),
                                                localBranchOf(references, "main"), {});
        // The mode the other repository's merge took stays with that repository.
        EXPECT_EQ(sheet->optionsPopUpButton->currentIndex(), 0);
        // Connected before the sheet is submitted, so that a forecast that comes early is counted
        // as well. The callback waits for exactly one.
        QSignalSpy predicted(sheet, &MergeWindowController::predictionShown);
        const auto outcome = submit(sheet, [&] {
            ASSERT_TRUE(waitFor([&] { return predicted.count() == 1; }));
            EXPECT_EQ(sheet->statusLabel->text(), c.prediction);
            // Filled in after the sheet was laid out, yet shown whole (wrapped where it must be).
            QLabel* label = sheet->statusLabel;
            // Polled, because the layout reacts to the new text only when events are processed.
            // The label is whole once its height reaches what the text needs at its current width.
            EXPECT_TRUE(waitFor([label] {
                return label->isVisible() && label->width() > 0 && label->height() >= label->heightForWidth(label->width());
            })) << label->width() << "x" << label->height();
            // Index 1 is the entry that has to end up as `--no-ff` in the command and as mergeType
            // 1 in the settings.
            sheet->optionsPopUpButton->setCurrentIndex(1);
        });
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind(), c.outcome);
        if (c.outcome == KrelSheetResult::Kind::success) {
            // HEAD^2 is the merged-in side. The logged command is what ties the popup entry to
            // `--no-ff`: main and clean have diverged, so a default merge would record a second
            // parent as well.
            EXPECT_EQ(f.repo.revParse("HEAD^2"), f.repo.revParse(c.source));
            EXPECT_NE(jobOutput("Merge 'clean' into 'main'").find("$ git merge --no-ff --end-of-options clean"), std::string::npos);
        } else {
            // Git leaves MERGE_HEAD while a merge waits for its conflicts to be resolved, so the
            // error came from the merge stopping and not from a command that never started.
            EXPECT_TRUE(std::filesystem::exists(f.repo.gitDir() + "/MERGE_HEAD"));
        }
        // Checked outside the branch above: the mode has to be stored even when the merge ended in
        // conflicts.
        EXPECT_EQ(controller->document()->gitModule()->settings().values().mergeType, 1);
        // A second sheet on the same document must open with the stored mode. It is never shown,
        // so the test deletes it itself.
        auto* again = new MergeWindowController(controller->document(), localBranchOf(references, c.source),
                                                localBranchOf(references, "main"), {});
        EXPECT_EQ(again->optionsPopUpButton->currentIndex(), 1);
        delete again;
    }
}

// Before the rebase the history is base, "part one" (part), "part two" (feature), with main one
// commit past base. Afterwards feature~2 is main and feature~1 is the rewritten "part one".
// Without `--update-refs`, part would still point at the old copy of that commit and the second
// comparison would fail.
TEST_F(OperationSheetsTest, RebaseWithUpdateRefsMovesTheStackedBranch)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.branch("feature");
    repo.commit("main moves on", {{"m.txt", "m\n"}});
    repo.checkout("feature");
    repo.commit("part one", {{"1.txt", "1\n"}});
    // Created while feature stays checked out, so the next commit moves feature alone and leaves
    // part one commit below the tip.
    repo.branch("part");
    repo.commit("part two", {{"2.txt", "2\n"}});
    RepositoryController* controller = showOnTab(repo);
    ASSERT_TRUE(controller);
    const auto references = referencesOf(*controller->document()->gitModule());
    const auto onto = localBranchOf(references, "main");
    auto* sheet = new RebaseController(controller->document(), localBranchOf(references, "feature"), onto, {}, false);
    QSignalSpy loaded(sheet, &RebaseController::loaded);
    const auto outcome = submit(sheet, [&] {
        ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }));
        EXPECT_EQ(sheet->statusLabel->text(), "Rebase can be done without conflicts");
        // An ASSERT, because front() on an empty list is undefined. The single entry also shows
        // that neither the rebased branch nor its target is offered for moving.
        ASSERT_EQ(sheet->localBranches().size(), 1u);
        EXPECT_EQ(sheet->localBranches().front()->name(), "part");
        EXPECT_FALSE(sheet->updateRefsCheckboxContainer->isHidden());
        sheet->updateRefsCheckbox->setChecked(true);
    });
    expectSuccess(outcome);
    EXPECT_EQ(repo.revParse("feature~2"), repo.revParse("main"));
    EXPECT_EQ(repo.revParse("part"), repo.revParse("feature~1"));
    EXPECT_NE(jobOutput("Rebase 'feature' onto 'main'").find("$ git rebase --update-refs --end-of-options refs/heads/main"),
              std::string::npos);
}

// A rebase replays commits one at a time, so the forecast has to consider the steps in between and
// not just the two end states. The "undone" case tells these apart.
TEST_F(OperationSheetsTest, RebasePredictionMatchesTheRealRebase)
{
    struct Case {
        const char* source;
        const char* prediction;
        KrelSheetResult::Kind outcome;
    };
    // "undone" ends where main is, but its first commit conflicts with main on the way there.
    for (const Case& c : {Case{"clean", "Rebase can be done without conflicts", KrelSheetResult::Kind::success},
                          Case{"undone", "Rebase will cause conflicts", KrelSheetResult::Kind::error}}) {
        SCOPED_TRACE(c.source);
        TestRepo repo;
        repo.commit("base", {{"f.txt", "a\nb\nc\n"}});
        repo.branch("clean");
        repo.branch("undone");
        repo.commit("main change", {{"f.txt", "a\nB main\nc\n"}});
        repo.checkout("clean");
        repo.commit("clean change", {{"g.txt", "g\n"}});
        repo.checkout("undone");
        // Here line two goes from "b" to "B side" while main has "B main", so replaying this
        // commit onto main conflicts. The next commit makes the file equal to main's, so a
        // comparison of the tips alone would find nothing to resolve.
        repo.commit("side change", {{"f.txt", "a\nB side\nc\n"}});
        repo.commit("as main", {{"f.txt", "a\nB main\nc\n"}});
        repo.checkout("main");
        RepositoryController* controller = showOnTab(repo);
        ASSERT_TRUE(controller);
        const auto references = referencesOf(*controller->document()->gitModule());
        auto* sheet = new RebaseController(controller->document(), localBranchOf(references, c.source),
                                           localBranchOf(references, "main"), {}, false);
        QSignalSpy loaded(sheet, &RebaseController::loaded);
        const auto outcome = submit(sheet, [&] {
            ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }));
            EXPECT_EQ(sheet->statusLabel->text(), c.prediction);
        });
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind(), c.outcome);
        // Git keeps the rebase-merge directory while a rebase is stopped and removes it once the
        // rebase is done. It must therefore exist in the conflict case and be gone in the clean
        // one.
        EXPECT_EQ(std::filesystem::exists(repo.gitDir() + "/rebase-merge"), c.outcome == KrelSheetResult::Kind::error);
    }
}

// Hands the sheet the rows newest first and expects history to end up in the original order, one,
// two, three.
TEST_F(OperationSheetsTest, ThreeCherryPickedRowsApplyOldestFirst)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.branch("topic");
    repo.checkout("topic");
    // Every commit adds a file of its own, so picks in the wrong order would still apply without
    // conflict. The order in the log below is what would reveal it.
    for (const char* name : {"one", "two", "three"})
        repo.commit(name, {{std::string(name) + ".txt", "x\n"}});
    repo.checkout("main");
    // As the revision list hands them over: newest first.
    auto* sheet = new CherryPickController(moduleOf(repo),
                                           {revisionOf(repo, "topic"), revisionOf(repo, "topic~1"), revisionOf(repo, "topic~2")},
                                           parentsOf(repo, "topic"), {});
    EXPECT_EQ(sheet->submitButton->text(), "Cherry Pick 3 commits");
    const auto outcome = submit(sheet, [&] {
        sheet->commitChangesCheckbox->setChecked(true);
        sheet->appendOriginShaCheckbox->setChecked(true);
    });
    expectSuccess(outcome);
    // `git log` prints the newest commit first, so "three" at the top means that "one" was applied
    // first.
    EXPECT_EQ(repo.lines({"log", "--format=%s", "-3"}), (std::vector<std::string>{"three", "two", "one"}));
    // The last pick is the copy of topic's tip, so its message must name that commit's full SHA.
    EXPECT_NE(repo.git({"log", "-1", "--format=%B"}).find("cherry picked from commit " + repo.revParse("topic")),
              std::string::npos);
}

// M merges "side" into main: parent 1 is main's "left", parent 2 side's "right".
struct MergeCommit {
    TestRepo repo;
    MergeCommit()
    {
        repo.commit("base", {{"a.txt", "a\n"}});
        repo.branch("side");
        // target stays at "base" and has neither l.txt nor r.txt, so whatever a pick of M adds
        // there can be read off the files.
        repo.branch("target");
        repo.commit("left", {{"l.txt", "l\n"}});
        repo.checkout("side");
        repo.commit("right", {{"r.txt", "r\n"}});
        repo.checkout("main");
        repo.merge({"side"}, "M");
    }
};

// The popup counts from 0 and git's `-m` from 1, so entry 1 has to become `-m 2`. The files
// confirm the choice: measured against parent 2, which already has r.txt, M's change is the
// addition of l.txt. Each scope builds its own repository, as both operations add commits.
TEST_F(OperationSheetsTest, ChoosingTheSecondParentPassesMainlineTwo)
{
    {
        SCOPED_TRACE("cherry-pick");
        MergeCommit f;
        f.repo.checkout("target");
        auto* sheet = new CherryPickController(moduleOf(f.repo), {revisionOf(f.repo, "main")}, parentsOf(f.repo, "main"), {});
        QSignalSpy loaded(sheet, &CherryPickController::parentsLoaded);
        const auto outcome = submit(sheet, [&] {
            // The parents are loaded after the sheet is created. Choosing before the signal would
            // find no second entry to select.
            ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }));
            ASSERT_EQ(sheet->parentPopUpButton->count(), 2);
            // An entry reads as the first seven characters of the parent's SHA, a space and its
            // subject.
            EXPECT_EQ(sheet->parentPopUpButton->itemText(1).toStdString(), f.repo.revParse("side").substr(0, 7) + " right");
            sheet->parentPopUpButton->setCurrentIndex(1);
        });
        expectSuccess(outcome);
        EXPECT_NE(jobOutput("Cherry Pick").find("cherry-pick -m 2 " + f.repo.revParse("main")), std::string::npos);
        // Against its second parent the merge brought main's "left".
        EXPECT_TRUE(std::filesystem::exists(f.repo.file("l.txt")));
        EXPECT_FALSE(std::filesystem::exists(f.repo.file("r.txt")));
    }
    {
        SCOPED_TRACE("revert");
        MergeCommit f;
        // Read before the sheet runs, because the revert adds a commit and HEAD no longer names
        // the merge afterwards.
        const std::string merge = f.repo.revParse("HEAD");
        auto* sheet = new RevertController(moduleOf(f.repo), revisionOf(f.repo, "HEAD"), parentsOf(f.repo, "HEAD"), {});
        QSignalSpy loaded(sheet, &RevertController::parentsLoaded);
        const auto outcome = submit(sheet, [&] {
            ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }));
            sheet->parentPopUpButton->setCurrentIndex(1);
        });
        expectSuccess(outcome);
        EXPECT_NE(jobOutput(qs("Revert commit '" + merge.substr(0, 7) + "'")).find("revert -m 2 --no-edit " + merge),
                  std::string::npos);
        // Reverting against the second parent takes main's side out again.
        EXPECT_FALSE(std::filesystem::exists(f.repo.file("l.txt")));
        EXPECT_TRUE(std::filesystem::exists(f.repo.file("r.txt")));
    }
}

// Lets git itself say what is right: a copy of the repository is reset on the command line, and
// the sheet's result must match it in HEAD, status and file content.
TEST_F(OperationSheetsTest, ResetKeysThenSubmitEqualGitReset)
{
    struct Case {
        Qt::Key key;
        const char* mode;
    };
    for (const Case& c : {Case{Qt::Key_S, "--soft"}, Case{Qt::Key_M, "--mixed"}, Case{Qt::Key_H, "--hard"}}) {
        SCOPED_TRACE(c.mode);
        TestRepo repo;
        repo.commit("one", {{"a.txt", "1\n"}});
        repo.commit("two", {{"a.txt", "2\n"}, {"b.txt", "b\n"}});
        // Not staged, so a.txt differs in three places: "1" in the target commit, "2" in the
        // index, "local" on disk. Soft keeps the index and the disk, mixed resets the index but
        // keeps "local", and hard puts "1" back on disk and removes b.txt. Each mode thus gives a
        // different status for the comparison.
        repo.write("a.txt", "local\n");
        // The same repository for git to reset.
        TempDir copy;
        // Copied after the local edit and before either reset, so both repositories start from the
        // same commits, index and files.
        std::filesystem::copy(repo.path(), copy.file("repo"), std::filesystem::copy_options::recursive);
        TestRepo oracle = TestRepo::at(copy.file("repo"));
        oracle.git({"reset", c.mode, "HEAD~1"});

        const auto references = referencesOf(*moduleOf(repo));
        auto* sheet = new ResetBranchWindowController(moduleOf(repo), references.activeBranch(), revisionOf(repo, "HEAD~1"), {});
        EXPECT_EQ(sheet->resetTypePopUpButton->currentIndex(), 1);
        const auto outcome = submit(sheet, [&] {
            // X stands for no mode, so it must leave the selection alone. The mode's own key comes
            // after it, and that choice is the one submitted.
            QTest::keyClick(sheet->resetTypePopUpButton, Qt::Key_X);
            EXPECT_EQ(sheet->resetTypePopUpButton->currentIndex(), 1);
            QTest::keyClick(sheet->resetTypePopUpButton, c.key);
        });
        expectSuccess(outcome);
        EXPECT_EQ(repo.revParse("HEAD"), oracle.revParse("HEAD"));
        EXPECT_EQ(repo.lines({"status", "--porcelain"}), oracle.lines({"status", "--porcelain"}));
        EXPECT_EQ(fileBytes(repo.file("a.txt")), fileBytes(oracle.file("a.txt")));
    }
}

// A clone whose `main` is one commit behind its origin's, both known locally.
struct BehindOrigin {
    TestRepo origin;
    TempDir folder;
    // Members are initialised in the order they are declared, and this one needs both origin and
    // folder. The clone is made while origin has "first" alone, so its main starts there.
    TestRepo clone = [this] {
        origin.commitFile("a.txt", "one\n", "first");
        origin.git({"clone", "-q", origin.path(), folder.file("clone")});
        return TestRepo::at(folder.file("clone"));
    }();
    // Must stay below clone: "second" is committed after cloning, and the fetch moves origin/main
    // in the clone but not its main. That is what puts main one commit behind.
    const std::string originHead = [this] {
        const std::string head = origin.commitFile("a.txt", "two\n", "second");
        clone.git({"fetch", "-q"});
        return head;
    }();
};

// Looks the branch up in the document's data on every call, so a later call sees what has been
// loaded by then. Gives null when no branch has that name.
LocalBranchPtr localBranchNamed(const DocumentSheetHost& host, const QString& name)
{
    for (const LocalBranchPtr& branch : host.repositoryDocument()->repositoryData()->references->localBranches())
        if (branch->name() == name)
            return branch;
    return nullptr;
}

// The name includes the remote, as in "origin/main". A name that is not found gives null, which
// UpdateTrackingReference is given below to remove an upstream, so a misspelt name would not ask
// for the change intended.
RemoteBranchPtr remoteBranchNamed(const DocumentSheetHost& host, const QString& name)
{
    for (const RemoteBranchPtr& branch : host.repositoryDocument()->repositoryData()->references->remoteBranches())
        if (branch->name() == name)
            return branch;
    return nullptr;
}

// Moving branches and their upstreams needs a repository's document and a job queue, not a window.
TEST(BranchWithoutWindowTest, FastForwardMovesTheBranchAndRefusesOneWithItsOwnCommits)
{
    BehindOrigin repos;
    TestRepo& repo = repos.clone;
    // diverged starts at origin's "second", is reset to "first" and then gets a commit of its own.
    // It ends one ahead of and one behind its upstream, so no fast-forward is possible.
    repo.git({"branch", "-q", "--track", "diverged", "origin/main"});
    repo.git({"checkout", "-q", "diverged"});
    repo.git({"reset", "-q", "--hard", "HEAD~1"});
    const std::string own = repo.commitFile("b.txt", "own\n", "own");
    // With main checked out, its fast-forward has to update the working tree too, which the
    // content of a.txt confirms.
    repo.git({"checkout", "-q", "main"});
    DocumentSheetHost host(QString::fromStdString(repo.path()));

    FastForward::execute(host, localBranchNamed(host, QStringLiteral("main")));
    ASSERT_TRUE(host.waitForJobs());
    EXPECT_EQ(repo.revParse("main"), repos.originHead);
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "two\n");
    EXPECT_TRUE(host.errors.empty());

    FastForward::execute(host, localBranchNamed(host, QStringLiteral("diverged")));
    ASSERT_TRUE(host.waitForJobs());
    // The branch still points at its own commit and the refusal is reported. As the error list was
    // empty after the first call, the single entry belongs to this one.
    EXPECT_EQ(repo.revParse("diverged"), own);
    EXPECT_EQ(host.errors.size(), 1u);
}

TEST(BranchWithoutWindowTest, UpstreamIsSetAndRemoved)
{
    BehindOrigin repos;
    TestRepo& repo = repos.clone;
    repo.branch("topic");
    DocumentSheetHost host(QString::fromStdString(repo.path()));
    // `git config` exits with an error when the key is not set, hence tryGit: a missing upstream
    // then reads as empty output. The key holds the branch's name on the remote's side, so
    // origin/main appears as refs/heads/main.
    const auto upstreamOfTopic = [&] { return repo.tryGit({"config", "branch.topic.merge"}).out; };

    UpdateTrackingReference::execute(host, localBranchNamed(host, QStringLiteral("topic")),
                                     remoteBranchNamed(host, QStringLiteral("origin/main")));
    ASSERT_TRUE(waitFor([&] { return upstreamOfTopic() == "refs/heads/main\n"; }));
    // A null upstream asks for removal. The wait above must have succeeded first, or the empty
    // result below could be the state before anything was set.
    UpdateTrackingReference::execute(host, localBranchNamed(host, QStringLiteral("topic")), nullptr);
    ASSERT_TRUE(waitFor([&] { return upstreamOfTopic().empty(); }));
    EXPECT_TRUE(host.errors.empty());
}

} // namespace
} // namespace krel::test
