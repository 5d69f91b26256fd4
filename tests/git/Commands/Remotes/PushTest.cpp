#include "Git/Commands/Remotes/Remotes.h"
#include "Git/Commands/Remotes/Push.h"
#include "Git/Repository/ModuleRun.h"

#include "git/Support/RemoteFixture.h"

#include <gtest/gtest.h>

using namespace krel;
using namespace krel::test;

namespace {

LocalBranch local(const QString& name, bool active = true)
{
    return LocalBranch(Sha{}, "refs/heads/" + name, name, {}, active, "refs/remotes/origin/" + name);
}

RemoteBranch remoteBranch(const QString& remote, const QString& name)
{
    return RemoteBranch(Sha{}, "refs/remotes/" + remote + "/" + name, remote + "/" + name, {}, remote, name);
}

// A push that fails for another reason: the remote is not there.
ResultError pushFailure(RemoteFixture& f)
{
    f.useUrl("file://" + f.root.file("missing.git"));
    const auto response = runInModule(*f.module(), {"push", "origin", "--delete", "v1"}, {.silent = true});
    EXPECT_FALSE(response.ok());
    return response.ok() ? ResultError(ResultError::Kind::unknown) : response.error();
}

class PushOverTransport : public ::testing::TestWithParam<Transport> {};

} // namespace

TEST(Push, Arguments)
{
    const auto origin = RemoteFixture::remoteNamed("origin");
    const auto upstream = remoteBranch("origin", "main");
    const auto elsewhere = remoteBranch("fork", "other");
    const struct {
        const RemoteBranch* target;
        std::optional<QString> name;
        git::remotes::PushOptions options;
        const char* expected;
    } cases[] = {
        {&upstream, {}, {false, true, true},
         "-c push.default=upstream push origin refs/heads/main:refs/heads/main --force-with-lease --set-upstream "
         "--verbose --progress"},
        {&elsewhere, {}, {}, "-c push.default=upstream push origin refs/heads/main:refs/heads/main --verbose --progress"},
        {nullptr, "topic", {true, false, false},
         "-c push.default=upstream push origin refs/heads/main:topic --tags --verbose --progress"},
        {nullptr, {}, {}, "-c push.default=upstream push origin refs/heads/main --verbose --progress"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(git::remotes::pushArguments(*origin, local("main"), c.target, c.name, c.options).join(' '), c.expected);
}

TEST_P(PushOverTransport, CreatesTheBranchThenFindsNothingToPush)
{
    RemoteFixture f;
    f.serveOver(GetParam());
    f.work.git({"switch", "-q", "-c", "feature"});
    f.work.commitFile("f.txt", "feature\n", "feature work");
    const auto branch = LocalBranch(Sha{}, "refs/heads/feature", "feature", {}, true, std::nullopt);

    auto monitor = newMonitor();
    ASSERT_TRUE(git::remotes::push(*f.module(), *f.origin(), branch, nullptr, QStringLiteral("refs/heads/feature"),
                                        {.setUpstream = true}, monitor)
                    .ok())
        << monitor->output().toStdString();
    EXPECT_EQ(monitor->progressMessage(), "Updated 'origin/feature'");
    EXPECT_EQ(f.remoteRev("feature"), f.work.revParse("HEAD"));
    EXPECT_EQ(f.work.revParse("feature@{upstream}"), f.work.revParse("HEAD"));

    monitor = newMonitor();
    ASSERT_TRUE(git::remotes::push(*f.module(), *f.origin(), branch, nullptr, std::nullopt, {}, monitor).ok());
    EXPECT_EQ(monitor->progressMessage(), "Everything is up-to-date");
}

INSTANTIATE_TEST_SUITE_P(Remotes, PushOverTransport,
                         ::testing::Values(Transport::file, Transport::daemon, Transport::http));

TEST(Push, RejectedPushNamesTheBranchAndChangesNothing)
{
    RemoteFixture f;
    f.serveOver(Transport::file);
    f.other.commitFile("a.txt", "theirs\n", "theirs");
    f.other.git({"push", "-q", "origin", "main"});
    f.work.commitFile("a.txt", "mine\n", "mine");
    const std::string remoteMain = f.remoteRev("main");

    auto monitor = newMonitor();
    const auto pushed =
        git::remotes::push(*f.module(), *f.origin(), local("main"), nullptr, std::nullopt, {}, monitor);
    ASSERT_FALSE(pushed.ok());
    EXPECT_EQ(monitor->progressMessage(), "main rejected");
    EXPECT_EQ(pushed.error().kind, ResultError::Kind::gitCallbackUnknownError);
    EXPECT_TRUE(pushed.error().text.contains("[rejected]"));
    EXPECT_EQ(f.remoteRev("main"), remoteMain);
}

TEST(Push, LeasedPushRefusesARemoteThatMovedUnseen)
{
    RemoteFixture f;
    f.serveOver(Transport::file);
    f.other.commitFile("a.txt", "theirs\n", "theirs");
    f.other.git({"push", "-q", "origin", "main"});
    const std::string remoteMain = f.remoteRev("main");
    f.work.commitFile("a.txt", "mine\n", "mine");

    auto monitor = newMonitor();
    const auto pushed = git::remotes::pushRevision(*f.module(), remoteBranch("origin", "main"), "HEAD", monitor);
    ASSERT_FALSE(pushed.ok());
    EXPECT_EQ(monitor->progressMessage(), "push failed");
    EXPECT_EQ(f.remoteRev("main"), remoteMain);

    f.work.git({"fetch", "-q", "origin"});
    monitor = newMonitor();
    ASSERT_TRUE(git::remotes::pushRevision(*f.module(), remoteBranch("origin", "main"), "HEAD", monitor).ok());
    EXPECT_EQ(f.remoteRev("main"), f.work.revParse("HEAD"));
}

TEST(Push, TagsArePushedAndDeletedEverywhere)
{
    RemoteFixture f;
    f.serveOver(Transport::file);
    f.work.tag("v1");
    const Tag tag(Sha{}, "refs/tags/v1", "v1", {}, std::nullopt);

    auto monitor = newMonitor();
    ASSERT_TRUE(git::remotes::pushTags(*f.module(), *f.origin(), {tag}, monitor).ok());
    EXPECT_EQ(monitor->progressMessage(), "Pushed 1 tags");
    EXPECT_EQ(f.remoteRev("v1"), f.work.revParse("v1"));

    monitor = newMonitor();
    ASSERT_TRUE(git::remotes::deleteTags(*f.module(), {tag}, {*f.origin()}, monitor).ok());
    EXPECT_NE(runProgram({"git", "rev-parse", "--verify", "-q", "refs/tags/v1"}, f.bare).exitCode, 0);
    EXPECT_NE(f.work.tryGit({"rev-parse", "--verify", "-q", "refs/tags/v1"}).exitCode, 0);

    // A remote deletion of a branch name that is gone is told apart from other failures.
    const auto gone = runInModule(*f.module(), {"push", "origin", "--delete", "no-such-branch"}, {.silent = true});
    ASSERT_FALSE(gone.ok());
    EXPECT_TRUE(git::remotes::isRemoteRefAlreadyDeleted(gone.error()));
    EXPECT_FALSE(git::remotes::isRemoteRefAlreadyDeleted(pushFailure(f)));
}
