#include "ui/Commands/DocumentSheetHost.h"

#include "Commands/Branch/UpdateTrackingReference.h"
#include "Commands/Remote/Fetch.h"
#include "Commands/Remote/Pull.h"
#include "Commands/Remote/Push/Push.h"
#include "support/TestRepo.h"
#include "ui/UiApplication.h"

#include <gtest/gtest.h>

namespace krel::test {
namespace {

// A bare "origin" holding one commit on main, and a clone of it that the commands work in.
struct OriginAndClone {
    TempDir folder;
    TestRepo bare{TestRepo::Kind::Bare};
    TestRepo clone = makeClone();

    TestRepo makeClone()
    {
        TestRepo seed;
        seed.commitFile("a.txt", "one\n", "first");
        seed.git({"branch", "-M", "main"});
        seed.git({"push", "-q", bare.path(), "main"});
        runProgram({"git", "clone", "-q", "-b", "main", bare.path(), folder.file("clone")}, folder.path());
        return TestRepo::at(folder.file("clone"));
    }

    // What someone else pushed to origin's main: its id.
    std::string pushFromElsewhere()
    {
        runProgram({"git", "clone", "-q", bare.path(), folder.file("other")}, folder.path());
        TestRepo other = TestRepo::at(folder.file("other"));
        const std::string pushed = other.commitFile("b.txt", "two\n", "second");
        other.git({"push", "-q", "origin", "main"});
        return pushed;
    }
};

// Fetch and pull at once need the tab's document and job queue, not a window.
TEST(RemoteWithoutWindowTest, FetchAndPullAtOnceRunOnTheDocumentAlone)
{
    OriginAndClone repos;
    const std::string pushed = repos.pushFromElsewhere();
    DocumentSheetHost host(QString::fromStdString(repos.clone.path()));

    Fetch::execute(host, nullptr, true);
    ASSERT_TRUE(waitFor([&] { return repos.clone.revParse("origin/main") == pushed; }));
    ASSERT_TRUE(host.waitForJobs());
    EXPECT_NE(repos.clone.revParse("HEAD"), pushed);

    Pull::execute(host, nullptr, true);
    ASSERT_TRUE(waitFor([&] { return repos.clone.revParse("HEAD") == pushed; }));
    ASSERT_TRUE(host.waitForJobs());
    EXPECT_TRUE(host.errors.empty());
}

// Without an upstream and with one remote, the push at once goes there and sets the upstream.
TEST(RemoteWithoutWindowTest, PushAtOnceSetsTheUpstreamThatWasRemoved)
{
    OriginAndClone repos;
    DocumentSheetHost host(QString::fromStdString(repos.clone.path()));
    const auto activeBranch = [&] { return host.repositoryDocument()->repositoryData()->references->activeBranch(); };
    ASSERT_TRUE(activeBranch() && activeBranch()->upstreamFullReference());

    UpdateTrackingReference::execute(host, activeBranch(), nullptr);
    ASSERT_TRUE(waitFor([&] { return activeBranch() && !activeBranch()->upstreamFullReference(); }));
    EXPECT_TRUE(repos.clone.tryGit({"config", "branch.main.merge"}).out.empty());
    const std::string local = repos.clone.commitFile("c.txt", "three\n", "third");

    ASSERT_TRUE(Push::runPushJob(host));
    ASSERT_TRUE(host.waitForJobs());
    EXPECT_EQ(repos.bare.revParse("main"), local);
    EXPECT_EQ(repos.clone.git({"config", "branch.main.merge"}), "refs/heads/main\n");
    EXPECT_TRUE(host.errors.empty());
}

} // namespace
} // namespace krel::test
