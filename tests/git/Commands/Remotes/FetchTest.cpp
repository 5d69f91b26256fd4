/*
 * Fetches into the work repository and checks how git's outcome becomes a summary line, a job
 * state and an error kind. fetchOrigin covers the common case of one remote, and tests with
 * another target, or with only the argument list to look at, call the functions directly. Where a
 * test fetches several times, each fetch starts from the refs the earlier ones left, so the steps
 * can't be reordered. The summary test is repeated over the file, daemon and http transports.
 */
#include "Git/Commands/Remotes/Fetch.h"

#include "git/Support/RemoteFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace krel;
using namespace krel::test;

namespace {

// Only tags and force are left open; the argument between them is false in each fetch of these
// tests.
auto fetchOrigin(RemoteFixture& f, const std::shared_ptr<JobMonitor>& monitor, bool tags = false, bool force = false)
{
    return git::remotes::fetch(f.module(), git::remotes::FetchTarget::of(f.origin()), tags, false, force, monitor);
}

class FetchOverTransport : public ::testing::TestWithParam<Transport> {};

} // namespace

TEST_P(FetchOverTransport, SummarisesWhatChanged)
{
    RemoteFixture f;
    f.serveOver(GetParam());

    auto monitor = newMonitor();
    ASSERT_TRUE(fetchOrigin(f, monitor).ok()) << monitor->output().toStdString();
    EXPECT_EQ(monitor->progressMessage(), "Already up to date");
    EXPECT_EQ(monitor->output().count("Already up to date\n"), 1);
    EXPECT_EQ(monitor->state(), JobMonitorState::succeeded);

    // The three branches point at one existing commit, so the summary counts changed refs and not
    // new commits.
    for (const char* name : {"b1", "b2", "b3"})
        f.other.git({"push", "-q", "origin", std::string("HEAD:refs/heads/") + name});
    monitor = newMonitor();
    ASSERT_TRUE(fetchOrigin(f, monitor).ok()) << monitor->output().toStdString();
    EXPECT_EQ(monitor->progressMessage(), "Fetched 3 branches");
    EXPECT_EQ(f.work.revParse("refs/remotes/origin/b3"), f.remoteRev("b3"));

    // A refspec with nothing before the colon deletes the branch on the remote. The next fetch
    // prunes origin/b2, and that removal is the one change it counts.
    f.other.git({"push", "-q", "origin", ":refs/heads/b2"});
    monitor = newMonitor();
    ASSERT_TRUE(fetchOrigin(f, monitor).ok());
    EXPECT_EQ(monitor->progressMessage(), "Fetched 1 branch"); // the pruned one
    EXPECT_FALSE(monitor->output().contains("s3cret"));
}

INSTANTIATE_TEST_SUITE_P(Remotes, FetchOverTransport,
                         ::testing::Values(Transport::file, Transport::daemon, Transport::http));

TEST(Fetch, ClobberedTagGivesTagMismatchAndTheForcedFetchMovesIt)
{
    RemoteFixture f;
    f.serveOver(Transport::file);
    // Both repositories make their own v1, work on the first commit and other on the second. A
    // fetch with tags would have to move the existing local tag, which git refuses to do without
    // --force.
    f.work.git({"tag", "v1"});
    f.other.commitFile("a.txt", "two\n", "second");
    f.other.git({"tag", "v1"});
    f.other.git({"push", "-q", "origin", "main", "refs/tags/v1"});
    const std::string localTag = f.work.revParse("v1");

    auto monitor = newMonitor();
    const auto clash = fetchOrigin(f, monitor, true);
    ASSERT_FALSE(clash.ok());
    EXPECT_EQ(clash.error().kind, ResultError::Kind::tagMismatch);
    // The error carries the remote, which a caller needs in order to repeat this fetch with force.
    // The assertion comes first because the next line dereferences it.
    ASSERT_TRUE(clash.error().remote);
    EXPECT_EQ(clash.error().remote->name(), "origin");
    EXPECT_EQ(monitor->progressMessage(), "Fetch failed");
    EXPECT_EQ(f.work.revParse("v1"), localTag);

    // Only a fetch of one remote can be repeated with force.
    monitor = newMonitor();
    const auto all = git::remotes::fetch(f.module(), git::remotes::FetchTarget::all(), true, false, false, monitor);
    ASSERT_FALSE(all.ok());
    EXPECT_EQ(all.error().kind, ResultError::Kind::gitUnknownError);

    // Target and tags are those of the first fetch, so the tag moves because of force alone.
    monitor = newMonitor();
    ASSERT_TRUE(fetchOrigin(f, monitor, true, true).ok()) << monitor->output().toStdString();
    EXPECT_EQ(f.work.revParse("v1"), f.remoteRev("v1"));
}

TEST(Fetch, Arguments)
{
    const auto origin = RemoteFixture::remoteNamed("origin");
    // A named remote comes after --end-of-options, so git reads even a name with a leading dash as
    // a name. The other two targets put no name on the command line and need no such marker.
    EXPECT_EQ(git::remotes::fetchArguments(git::remotes::FetchTarget::all(), true, true).join(' '),
              "fetch --prune --tags --force --all --progress");
    EXPECT_EQ(git::remotes::fetchArguments(git::remotes::FetchTarget::of(origin), false, false).join(' '),
              "fetch --prune --progress --end-of-options origin");
    EXPECT_EQ(git::remotes::fetchArguments(git::remotes::FetchTarget::defaultRemote(), false, false).join(' '),
              "fetch --prune --progress");
}

TEST(Fetch, ClassifiesFailures)
{
    RemoteFixture f;
    f.serveOver(Transport::http);
    f.work.git({"config", "credential.helper", ""});
    // --add puts a second value beside the one just set instead of replacing it. The store helper
    // reads its login from the file named here, which is how the wrong password reaches the
    // server.
    f.work.git({"config", "--add", "credential.helper", "store --file=" + f.root.file("wrong")});
    writeFile(f.root.file("wrong"), "http://tester:wrong@" + f.http->url("").substr(7, f.http->url("").size() - 8) + "\n");

    auto monitor = newMonitor();
    auto refused = fetchOrigin(f, monitor);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, ResultError::Kind::connectionError) << refused.error().description().toStdString();
    EXPECT_EQ(monitor->state(), JobMonitorState::failed);

    // Names under .invalid are reserved and never resolve, so this fails at the name lookup on a
    // machine with or without a network.
    f.useUrl("http://no-such-host.invalid/remote.git");
    monitor = newMonitor();
    ASSERT_FALSE(fetchOrigin(f, monitor).ok());
    EXPECT_EQ(monitor->progressMessage(), "Could not resolve host 'no-such-host.invalid'");

    // Read as a remote's name, not as the option it looks like: nothing runs it.
    monitor = newMonitor();
    const std::string planted = f.root.file("planted");
    const auto optionLike = git::remotes::fetch(
        f.module(), git::remotes::FetchTarget::of(RemoteFixture::remoteNamed(QString::fromStdString("--upload-pack=touch " + planted))),
        false, false, false, monitor);
    ASSERT_FALSE(optionLike.ok());
    EXPECT_FALSE(std::filesystem::exists(planted));
}
