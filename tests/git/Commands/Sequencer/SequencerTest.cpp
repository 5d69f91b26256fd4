/*
 * Runs cherry-picks, reverts and a bisect on small repositories and reads the outcome back through
 * git. Besides commits and the index, the tests look at the files git keeps in its directory while
 * an operation is open, such as CHERRY_PICK_HEAD and REVERT_HEAD: present after a conflict, gone
 * once the operation is finished or aborted. Commits are named relative to a branch, so the order
 * in which they are made matters.
 */
#include "Git/Commands/Bisect/Bisect.h"
#include "Git/Commands/Sequencer/Sequencer.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace krel;

using namespace krel::test;
using krel::ResultError;

namespace {

// The subjects of a range, oldest first because of --reverse.
std::vector<std::string> subjects(TestRepo& repo, const std::string& range)
{
    return repo.lines({"log", "--reverse", "--format=%s", range});
}

} // namespace

TEST(CherryPick, EmptyPicksAreSkipped)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.branch("side");
    // Holds both b.txt and e.txt, which makes the later "same b" and "same e" add nothing on main.
    repo.commit("already here", {{"b.txt", "b\n"}, {"e.txt", "e\n"}});
    repo.checkout("side");
    repo.commit("same b", {{"b.txt", "b\n"}});
    repo.commit("new", {{"c.txt", "c\n"}});
    repo.commit("same e", {{"e.txt", "e\n"}});
    repo.checkout("main");
    const auto module = moduleOf(repo);

    // The first pick and the last come out empty on main: both are stepped over.
    const auto picked = git::sequencer::cherryPick(
        *module, {shaOf(repo, "side~2"), shaOf(repo, "side~1"), shaOf(repo, "side")}, false, true, std::nullopt,
        newMonitor());
    ASSERT_TRUE(picked.ok()) << describe(picked);
    // side~3 is "base", so the range shows what main gained since then: its own commit and the one
    // pick that changed something.
    EXPECT_EQ(subjects(repo, "side~3..main"), (std::vector<std::string>{"already here", "new"}));
    // git writes this line for a cherry-pick with -x.
    EXPECT_NE(repo.git({"log", "-1", "--format=%b"}).find("cherry picked from commit"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(repo.gitDir() + "/CHERRY_PICK_HEAD"));
    // git keeps this folder while picks are still pending, so its absence shows that the whole
    // series is done.
    EXPECT_FALSE(std::filesystem::exists(repo.gitDir() + "/sequencer"));
}

TEST(CherryPick, ConflictAfterASkipIsTheConflict)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.branch("side");
    repo.commit("main", {{"a.txt", "main\n"}, {"b.txt", "b\n"}});
    repo.checkout("side");
    repo.commit("same b", {{"b.txt", "b\n"}});
    repo.commit("conflicting a", {{"a.txt", "side\n"}});
    repo.checkout("main");
    const auto module = moduleOf(repo);

    // The first pick is empty and the second conflicts. Stepping over the first must not hide the
    // error of the second or stop before reaching it.
    const auto picked = git::sequencer::cherryPick(*module, {shaOf(repo, "side~1"), shaOf(repo, "side")}, false,
                                                      false, std::nullopt, newMonitor());
    ASSERT_FALSE(picked.ok());
    EXPECT_EQ(picked.error().kind, ResultError::Kind::gitUnknownError);
    EXPECT_TRUE(picked.error().stdoutText.contains("CONFLICT")) << picked.error().stdoutText.toStdString();
    // Names the commit git stopped at, here the second pick.
    EXPECT_EQ(repo.revParse("CHERRY_PICK_HEAD"), repo.revParse("side"));

    // Resolved to what main already has: the continuation comes out empty and is stepped over.
    repo.write("a.txt", "main\n");
    repo.git({"add", "a.txt"});
    const auto continued = git::sequencer::continueCherryPick(*module);
    ASSERT_TRUE(continued.ok()) << describe(continued);
    EXPECT_EQ(repo.revParse("HEAD"), repo.revParse("main"));
    // side~2 is "base"; finding just "main" after it shows that neither pick left a commit.
    EXPECT_EQ(subjects(repo, "side~2..main"), std::vector<std::string>{"main"});
    EXPECT_FALSE(std::filesystem::exists(repo.gitDir() + "/CHERRY_PICK_HEAD"));
}

TEST(CherryPick, MainlineOfAMergeWithoutCommitting)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.branch("feature");
    repo.branch("target");
    repo.checkout("feature");
    repo.commit("feature", {{"f.txt", "f\n"}});
    repo.checkout("main");
    const std::string merge = repo.merge({"feature"}, "merge feature");
    repo.checkout("target");
    const std::string before = repo.revParse("HEAD");

    // A merge has two parents, so git must be told which one to compare with. Parent 1 is main
    // before the merge, which leaves f.txt as the change to pick.
    const auto picked = git::sequencer::cherryPick(*moduleOf(repo), {*Sha::fromString(qs(merge))}, true, true, 1,
                                                      newMonitor());
    ASSERT_TRUE(picked.ok()) << describe(picked);
    // Without committing, HEAD stays put and the change is found in the index alone.
    EXPECT_EQ(repo.revParse("HEAD"), before);
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-only"}), "f.txt\n");
}

TEST(Revert, CommitOrStageAndAbort)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.commit("change", {{"a.txt", "changed\n"}});
    const auto module = moduleOf(repo);

    const auto staged = git::sequencer::revert(*module, shaOf(repo, "HEAD"), false, std::nullopt, newMonitor());
    ASSERT_TRUE(staged.ok()) << describe(staged);
    EXPECT_EQ(subjects(repo, "HEAD"), (std::vector<std::string>{"base", "change"}));
    // ":a.txt" reads the staged version, not the file on disk.
    EXPECT_EQ(repo.git({"show", ":a.txt"}), "a\n");
    // git refuses to revert while the index differs from HEAD, so the staged revert has to go
    // first.
    repo.git({"reset", "-q", "--hard"});

    const auto committed = git::sequencer::revert(*module, shaOf(repo, "HEAD"), true, std::nullopt, newMonitor());
    ASSERT_TRUE(committed.ok()) << describe(committed);
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}), "Revert \"change\"\n");
    EXPECT_EQ(repo.git({"show", "HEAD:a.txt"}), "a\n");

    // Reverting "change" again conflicts with the revert that followed it.
    repo.commit("again", {{"a.txt", "again\n"}});
    const std::string before = repo.revParse("HEAD");
    // HEAD~2 is "change", which turned "a" into "changed". The file now says "again", so undoing
    // that step finds neither text and stops in a conflict.
    const auto conflicted = git::sequencer::revert(*module, shaOf(repo, "HEAD~2"), true, std::nullopt, newMonitor());
    ASSERT_FALSE(conflicted.ok());
    EXPECT_TRUE(std::filesystem::exists(repo.gitDir() + "/REVERT_HEAD"));
    const auto aborted = git::sequencer::abortRevert(*module);
    ASSERT_TRUE(aborted.ok()) << describe(aborted);
    EXPECT_FALSE(std::filesystem::exists(repo.gitDir() + "/REVERT_HEAD"));
    EXPECT_EQ(repo.revParse("HEAD"), before);
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "");
}

TEST(Bisect, FindsTheFirstBadCommit)
{
    TestRepo repo;
    // Every commit writes its own number to n.txt, so the loop below can tell from the checked-out
    // file where the bisect stands.
    for (int i = 1; i <= 8; ++i)
        repo.commit("commit " + std::to_string(i), {{"n.txt", std::to_string(i) + "\n"}});
    // Eight commits minus three gives commit 5. It has to be looked up now, because bisecting
    // moves HEAD.
    const std::string culprit = repo.revParse("HEAD~3");
    const auto module = moduleOf(repo);
    using Action = git::bisect::Step;
    const auto step = [&](Action action) { return git::bisect::run(*module, action, newMonitor()); };

    for (Action action : {Action::start, Action::bad}) {
        const auto result = step(action);
        ASSERT_TRUE(result.ok()) << describe(result) << result.error().stderrText.toStdString();
    }
    // Goes from commit 8, just marked bad, to commit 1, which is then marked good.
    repo.git({"checkout", "-q", "HEAD~7"});
    krel::GitResult<std::monostate> last = step(Action::good);
    // "commit 5" and later are bad.
    for (int guard = 0; last.ok() && guard < 8; ++guard) {
        // Each answer makes git check out the next candidate. Commits 2 to 8 are open at first and
        // every step roughly halves them, so the limit of 8 rounds is there to end a bisect that
        // makes no progress.
        const int n = std::stoi(repo.git({"show", "HEAD:n.txt"}));
        last = step(n >= 5 ? Action::bad : Action::good);
    }
    // Finding the culprit ends the loop as a failed result whose text carries git's verdict.
    ASSERT_FALSE(last.ok());
    EXPECT_EQ(last.error().kind, ResultError::Kind::generic);
    EXPECT_TRUE(last.error().text.contains(qs(culprit + " is the first bad commit"))) << last.error().text.toStdString();

    const auto reset = step(Action::reset);
    ASSERT_TRUE(reset.ok()) << describe(reset);
    EXPECT_FALSE(std::filesystem::exists(repo.gitDir() + "/BISECT_START"));
    // symbolic-ref fails on a detached HEAD, so this also shows that the reset returned to the
    // branch.
    EXPECT_EQ(repo.git({"symbolic-ref", "--short", "HEAD"}), "main\n");
}
