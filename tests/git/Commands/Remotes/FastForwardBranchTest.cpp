/*
 * Moves a local branch forward to its upstream and checks that nothing is lost when that can't be
 * done. fastForwardBranch is given a branch with its active flag and upstream, while fastForward
 * is given only the ref to bring into the checked-out branch. The tests start from TopicFixture,
 * where topic is one commit behind origin/topic, and then vary what is checked out, committed or
 * edited. The active flag comes from the test and not from the repository, so a test that expects
 * a move must keep it in step with the checkout.
 */
#include "Git/Commands/Remotes/Remotes.h"

#include "git/Support/RemoteFixture.h"

#include <gtest/gtest.h>

using namespace krel;
using namespace krel::test;

namespace {

LocalBranch branchOf(const QString& name, bool active, std::optional<QString> upstream)
{
    return LocalBranch(Sha{}, "refs/heads/" + name, name, {}, active, std::move(upstream));
}

// work has "topic" (not checked out) tracking origin/topic, which moved on in the remote.
struct TopicFixture : RemoteFixture {
    // The order of steps makes the gap: topic is first pushed and fetched so that work can branch
    // from it, and only then does other add a commit. The last fetch moves origin/topic but leaves
    // the local topic where it was, one commit behind.
    TopicFixture()
    {
        other.git({"push", "-q", "origin", "HEAD:refs/heads/topic"});
        work.git({"fetch", "-q", "origin"});
        work.git({"branch", "-q", "--track", "topic", "origin/topic"});
        other.commitFile("t.txt", "topic\n", "topic work");
        other.git({"push", "-q", "origin", "HEAD:refs/heads/topic"});
        work.git({"fetch", "-q", "origin"});
    }
};

} // namespace

TEST(FastForwardBranch, MovesABranchThatIsNotCheckedOutWithoutTouchingTheWorkTree)
{
    TopicFixture f;
    // The uncommitted edit gives the status something to show, so an equal status afterwards means
    // that the edit survived and no other file changed.
    f.work.write("a.txt", "local edit\n");
    const std::string status = f.work.git({"status", "--porcelain"});

    auto monitor = newMonitor();
    ASSERT_TRUE(git::remotes::fastForwardBranch(*f.module(), branchOf("topic", false, "refs/remotes/origin/topic"),
                                                     monitor)
                    .ok())
        << monitor->output().toStdString();
    EXPECT_EQ(f.work.revParse("topic"), f.work.revParse("origin/topic"));
    EXPECT_EQ(f.work.git({"status", "--porcelain"}), status);
}

TEST(FastForwardBranch, RefusesADivergedBranchAndLosesNothing)
{
    TopicFixture f;
    // topic gets a commit that origin/topic lacks, and lacks one that origin/topic has, so neither
    // contains the other. Going back to main puts topic in the not-checked-out case again.
    f.work.checkout("topic");
    const std::string mine = f.work.commitFile("m.txt", "mine\n", "local work");
    f.work.checkout("main");

    auto monitor = newMonitor();
    const auto moved =
        git::remotes::fastForwardBranch(*f.module(), branchOf("topic", false, "refs/remotes/origin/topic"), monitor);
    ASSERT_FALSE(moved.ok());
    EXPECT_EQ(monitor->state(), JobMonitorState::failed);
    EXPECT_EQ(f.work.revParse("topic"), mine);
}

TEST(FastForwardBranch, CheckedOutBranchMergesFastForwardOnly)
{
    TopicFixture f;
    f.work.checkout("topic");
    auto monitor = newMonitor();
    ASSERT_TRUE(git::remotes::fastForwardBranch(*f.module(), branchOf("topic", true, "refs/remotes/origin/topic"),
                                                     monitor)
                    .ok());
    EXPECT_EQ(f.work.revParse("HEAD"), f.work.revParse("origin/topic"));

    // The branch value has no upstream, so there is nothing to move to. The kind is bug, which
    // sets a wrong call apart from a failure reported by git.
    const auto noUpstream = git::remotes::fastForwardBranch(*f.module(), branchOf("main", true, {}), newMonitor());
    ASSERT_FALSE(noUpstream.ok());
    EXPECT_EQ(noUpstream.error().kind, ResultError::Kind::bug);
}

TEST(FastForward, SummarisesOrNamesLocalChanges)
{
    TopicFixture f;
    f.work.checkout("topic");
    auto monitor = newMonitor();
    ASSERT_TRUE(git::remotes::fastForward(*f.module(), "refs/remotes/origin/topic", monitor).ok());
    EXPECT_EQ(monitor->progressMessage(), "Fast-forwarded");

    monitor = newMonitor();
    ASSERT_TRUE(git::remotes::fastForward(*f.module(), "refs/remotes/origin/topic", monitor).ok());
    EXPECT_EQ(monitor->progressMessage(), "Up to date");

    // The new commit and the local edit both touch t.txt, and that overlap is what blocks the
    // merge. An edit to a file the commit leaves alone would not stop a fast-forward.
    f.other.commitFile("t.txt", "theirs\n", "more topic work");
    f.other.git({"push", "-q", "origin", "HEAD:refs/heads/topic"});
    f.work.git({"fetch", "-q", "origin"});
    f.work.write("t.txt", "local edit\n");
    const auto blocked = git::remotes::fastForward(*f.module(), "refs/remotes/origin/topic", newMonitor());
    ASSERT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.error().kind, ResultError::Kind::mergeLocalChangesWouldBeOverwritten);
}
