/*
 * Runs the fast-forward and upstream commands against real temporary repositories, with a
 * DocumentSheetHost in the place a window would take. Each test builds a clone that lags its
 * origin, prepares branches with git, then opens the host on it. Branches are looked up by name in
 * the host's document and handed to a command. The work ends later, so a test waits before it asks
 * git for the outcome and reads the host's collected errors.
 */
#include "ui/Commands/DocumentSheetHost.h"

#include "Commands/Branch/Merge/FastForward.h"
#include "Commands/Branch/UpdateTrackingReference.h"
#include "Git/Refs/RepositoryReferences.h"
#include "support/TestRepo.h"
#include "ui/UiApplication.h"

#include <gtest/gtest.h>

namespace krel::test {
namespace {

// A clone whose `main` is one commit behind its origin's, both known locally.
struct BehindOrigin {
    TestRepo origin;
    TempDir folder;
    // Members initialise in declaration order: this needs `origin` and `folder` ready, and
    // `originHead` then commits and fetches, which moves `origin/main` but leaves `main` on
    // "first".
    TestRepo clone = [this] {
        origin.commitFile("a.txt", "one\n", "first");
        origin.git({"clone", "-q", origin.path(), folder.file("clone")});
        return TestRepo::at(folder.file("clone"));
    }();
    const std::string originHead = [this] {
        const std::string head = origin.commitFile("a.txt", "two\n", "second");
        clone.git({"fetch", "-q"});
        return head;
    }();
};

LocalBranchPtr localBranchNamed(const DocumentSheetHost& host, const QString& name)
{
    for (const LocalBranchPtr& branch : host.repositoryDocument()->repositoryData()->references->localBranches())
        if (branch->name() == name)
            return branch;
    return nullptr;
}

// The name includes the remote, as in `origin/main`; no match gives null, which
// UpdateTrackingReference takes as removing the upstream.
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
    repo.git({"branch", "-q", "--track", "diverged", "origin/main"});
    repo.git({"checkout", "-q", "diverged"});
    // Dropping "second" before committing "own" leaves `diverged` one ahead and one behind, so no
    // fast-forward is possible.
    repo.git({"reset", "-q", "--hard", "HEAD~1"});
    const std::string own = repo.commitFile("b.txt", "own\n", "own");
    repo.git({"checkout", "-q", "main"});
    DocumentSheetHost host(QString::fromStdString(repo.path()));

    FastForward::execute(host, localBranchNamed(host, QStringLiteral("main")));
    ASSERT_TRUE(host.waitForJobs());
    EXPECT_EQ(repo.revParse("main"), repos.originHead);
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "two\n");
    EXPECT_TRUE(host.errors.empty());

    FastForward::execute(host, localBranchNamed(host, QStringLiteral("diverged")));
    ASSERT_TRUE(host.waitForJobs());
    EXPECT_EQ(repo.revParse("diverged"), own);
    // Errors accumulate in the host; none came from `main`, so this one is the refusal.
    EXPECT_EQ(host.errors.size(), 1u);
}

TEST(BranchWithoutWindowTest, UpstreamIsSetAndRemoved)
{
    BehindOrigin repos;
    TestRepo& repo = repos.clone;
    repo.branch("topic");
    DocumentSheetHost host(QString::fromStdString(repo.path()));
    // For an unset key git prints nothing and exits with failure, so empty output means no
    // upstream.
    const auto upstreamOfTopic = [&] { return repo.tryGit({"config", "branch.topic.merge"}).out; };

    UpdateTrackingReference::execute(host, localBranchNamed(host, QStringLiteral("topic")),
                                     remoteBranchNamed(host, QStringLiteral("origin/main")));
    // Without this wait, the later check for emptiness could pass before the upstream was ever
    // written.
    ASSERT_TRUE(waitFor([&] { return upstreamOfTopic() == "refs/heads/main\n"; }));
    UpdateTrackingReference::execute(host, localBranchNamed(host, QStringLiteral("topic")), nullptr);
    ASSERT_TRUE(waitFor([&] { return upstreamOfTopic().empty(); }));
    EXPECT_TRUE(host.errors.empty());
}

} // namespace
} // namespace krel::test
