/*
 * Pushes branches, tags and revisions to a bare repository and compares the reported outcome with
 * what git finds there. work makes the local changes, while other acts as a second user who moves
 * the remote without work knowing. The small helpers build branch values from names, so a test can
 * describe a branch without first reading it from the repository. The last test runs a long chain
 * of remote commands on one fixture, and its later steps use refs and settings left by the earlier
 * ones.
 */
#include "Git/Commands/Branches/Branches.h"
#include "Git/Commands/Remotes/Fetch.h"
#include "Git/Commands/Remotes/Pull.h"
#include "Git/Commands/Remotes/RemoteSettings.h"
#include "Git/Commands/References/CheckReferenceName.h"
#include "Git/Commands/Remotes/Remotes.h"
#include "Git/Commands/Remotes/Push.h"
#include "Git/Repository/ModuleRun.h"

#include "git/Support/RemoteFixture.h"

#include <gtest/gtest.h>

using namespace krel;
using namespace krel::test;

namespace {

// The upstream is under origin even when a test pushes elsewhere. That does no harm to the pushes
// to "-dash", where the remote passed to the call decides the destination. A test that needs a
// branch without an upstream builds its own.
LocalBranch local(const QString& name, bool active = true)
{
    return LocalBranch(Sha{}, "refs/heads/" + name, name, {}, active, "refs/remotes/origin/" + name);
}

// sha can be left out where the names are enough, as for the argument list. For deletions,
// onServer fills it with the commit the branch has on the remote.
RemoteBranch remoteBranch(const QString& remote, const QString& name, Sha sha = {})
{
    return RemoteBranch(sha, "refs/remotes/" + remote + "/" + name, remote + "/" + name, {}, remote, name);
}

// A remote's URL as git's configuration holds it.
std::string urlOf(TestRepo& repo, const std::string& remote)
{
    std::string url = repo.git({"config", "remote." + remote + ".url"});
    // git config ends its output with a newline, which would spoil the comparison with a path. The
    // empty check has to come first, because back() on an empty string is undefined.
    while (!url.empty() && url.back() == '\n')
        url.pop_back();
    return url;
}

// A push that fails for another reason: the remote is not there.
ResultError pushFailure(RemoteFixture& f)
{
    // This repoints origin for the rest of the fixture's life, so a test should call pushFailure
    // after its last real use of origin.
    f.useUrl("file://" + f.root.file("missing.git"));
    const auto response = runInModule(*f.module(), {"push", "origin", "--delete", "v1"}, {.silent = true});
    EXPECT_FALSE(response.ok());
    // EXPECT_FALSE lets the function carry on, and ASSERT_FALSE can't be used in a function that
    // returns a value. An unexpected success therefore needs an error made here, since the
    // response has none to give.
    return response.ok() ? ResultError(ResultError::Kind::unknown) : response.error();
}

class PushOverTransport : public ::testing::TestWithParam<Transport> {};

} // namespace

TEST(Push, Arguments)
{
    const auto origin = RemoteFixture::remoteNamed("origin");
    const auto upstream = remoteBranch("origin", "main");
    const auto elsewhere = remoteBranch("fork", "other");
    // The target counts only when it belongs to the remote being pushed to. The second case names
    // "other" on fork but pushes to origin, so the destination is again refs/heads/main. A name is
    // used as given, which makes the third refspec end in plain "topic". With neither a target nor
    // a name, the refspec has no destination part.
    const struct {
        const RemoteBranch* target;
        std::optional<QString> name;
        // The cases fill this by position: the first flag alone gives --tags, and the other two
        // together give --force-with-lease and --set-upstream.
        git::remotes::PushOptions options;
        const char* expected;
    } cases[] = {
        {&upstream, {}, {false, true, true},
         "-c push.default=upstream push --force-with-lease --set-upstream --verbose --progress --end-of-options "
         "origin refs/heads/main:refs/heads/main"},
        {&elsewhere, {}, {},
         "-c push.default=upstream push --verbose --progress --end-of-options origin refs/heads/main:refs/heads/main"},
        {nullptr, "topic", {true, false, false},
         "-c push.default=upstream push --tags --verbose --progress --end-of-options origin refs/heads/main:topic"},
        {nullptr, {}, {}, "-c push.default=upstream push --verbose --progress --end-of-options origin refs/heads/main"},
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
    // feature is new and has no upstream yet. The first push records one through setUpstream, and
    // the later lookup of feature@{upstream} would fail without it.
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
    // The branch value is the old one, still without an upstream, and no destination is given. The
    // push therefore sends refs/heads/feature under the same name, where the remote already has
    // this commit.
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
    // Both users have committed on top of the same start, and work has not fetched. Accepting the
    // push would drop the other commit from main, so the id is kept here to show that main did not
    // move.
    const std::string remoteMain = f.remoteRev("main");

    auto monitor = newMonitor();
    const auto pushed =
        git::remotes::push(*f.module(), *f.origin(), local("main"), nullptr, std::nullopt, {}, monitor);
    ASSERT_FALSE(pushed.ok());
    EXPECT_EQ(monitor->progressMessage(), "main rejected");
    EXPECT_EQ(pushed.error().kind, ResultError::Kind::gitCallbackUnknownError);
    // The rejection is looked up in text, whereas the clone and pull tests find git's message in
    // stderrText.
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
    // origin/main in work still names the commit from before the other push. The lease compares it
    // with the remote's real main, finds a difference and refuses.
    const auto pushed = git::remotes::pushRevision(*f.module(), remoteBranch("origin", "main"), "HEAD", monitor);
    ASSERT_FALSE(pushed.ok());
    EXPECT_EQ(monitor->progressMessage(), "push failed");
    EXPECT_EQ(f.remoteRev("main"), remoteMain);

    // Fetching only updates what work has seen; it merges nothing. The same push then replaces the
    // other commit although HEAD does not contain it, which a plain push would still refuse.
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
    // The tag is looked up in the bare repository and in work, since deleteTags has to remove it
    // from both. rev-parse --verify exits with a nonzero code for a ref that doesn't exist.
    EXPECT_NE(runProgram({"git", "rev-parse", "--verify", "-q", "refs/tags/v1"}, f.bare).exitCode, 0);
    EXPECT_NE(f.work.tryGit({"rev-parse", "--verify", "-q", "refs/tags/v1"}).exitCode, 0);

    // A remote deletion of a branch name that is gone is told apart from other failures.
    const auto gone = runInModule(*f.module(), {"push", "origin", "--delete", "no-such-branch"}, {.silent = true});
    ASSERT_FALSE(gone.ok());
    EXPECT_TRUE(git::remotes::isRemoteRefAlreadyDeleted(gone.error()));
    EXPECT_FALSE(git::remotes::isRemoteRefAlreadyDeleted(pushFailure(f)));
}

// A remote whose name starts with "-", which git allows: every command that names a remote takes
// it as a name, never as an option, and git's own state says what each did.
TEST(Push, EveryCommandNamingARemoteTakesANameStartingWithADash)
{
    RemoteFixture f;
    const QString name = QStringLiteral("-dash");
    const auto dash = RemoteFixture::remoteNamed(name);
    // Turns a result into text, empty on success and the description on failure, so that a failed
    // comparison prints the reason and the chain goes on.
    const auto ok = [](const GitResult<std::monostate>& result) {
        return result.ok() ? std::string() : result.error().description().toStdString();
    };
    // Asks the bare repository directly and not through "-dash", so the check does not depend on
    // the handling of the name that is being tested.
    const auto remoteHas = [&](const std::string& ref) {
        return runProgram({"git", "rev-parse", "-q", "--verify", ref}, f.bare).exitCode == 0;
    };

    EXPECT_TRUE(git::references::isValidRemoteName(name));
    EXPECT_FALSE(git::remotes::nameRefusal(name));
    EXPECT_EQ(ok(git::remotes::add(*f.module(), name, QString::fromStdString(f.bare), newMonitor())), "");
    EXPECT_EQ(urlOf(f.work, "-dash"), f.bare);

    auto fetched = git::remotes::fetch(f.module(), git::remotes::FetchTarget::of(dash), false, false, false, newMonitor());
    // This one stops the test on failure, because later steps build on the refs under
    // refs/remotes/-dash that the fetch creates.
    ASSERT_TRUE(fetched.ok()) << fetched.error().description().toStdString();
    EXPECT_EQ(f.work.revParse("refs/remotes/-dash/main"), f.remoteRev("main"));

    f.work.git({"switch", "-q", "-c", "feature"});
    const std::string feature = f.work.commitFile("f.txt", "feature\n", "feature work");
    EXPECT_EQ(ok(git::remotes::push(*f.module(), *dash, local("feature", true), nullptr, QStringLiteral("refs/heads/feature"),
                                    {}, newMonitor())),
              "");
    EXPECT_EQ(f.remoteRev("feature"), feature);
    f.work.git({"branch", "b1"});
    EXPECT_EQ(ok(git::remotes::pushBranches(*f.module(), *dash, {local("b1", false)}, newMonitor())), "");
    EXPECT_TRUE(remoteHas("refs/heads/b1"));
    EXPECT_EQ(ok(git::remotes::pushRefspec(*f.module(), *dash, QStringLiteral("feature:refs/heads/b2"), newMonitor())), "");
    EXPECT_TRUE(remoteHas("refs/heads/b2"));
    f.work.tag("v1");
    const Tag tag(Sha{}, "refs/tags/v1", "v1", {}, std::nullopt);
    EXPECT_EQ(ok(git::remotes::pushTags(*f.module(), *dash, {tag}, newMonitor())), "");
    EXPECT_TRUE(remoteHas("refs/tags/v1"));
    // b2 was created at feature's commit, one ahead of main. Setting it to main's commit moves it
    // backwards, which is no fast-forward; the lease allows it because work knows where b2 stood.
    EXPECT_EQ(ok(git::remotes::pushRevision(*f.module(), remoteBranch(name, "b2"), QString::fromStdString(f.remoteRev("main")),
                                            newMonitor())),
              "");
    EXPECT_EQ(f.remoteRev("b2"), f.remoteRev("main"));
    // The rename is told which commit b1 has on the remote. fromString can come back empty, so the
    // value is asserted before it is dereferenced.
    const auto b1 = Sha::fromString(QString::fromStdString(f.remoteRev("b1")));
    ASSERT_TRUE(b1);
    EXPECT_EQ(ok(git::branches::renameOnRemote(*f.module(), name, QStringLiteral("b1"), *b1, QStringLiteral("b3"),
                                               newMonitor())),
              "");
    EXPECT_TRUE(remoteHas("refs/heads/b3"));
    EXPECT_FALSE(remoteHas("refs/heads/b1"));

    // main moves on the remote; the fast-forward of a branch not checked out fetches into it.
    f.other.commitFile("o.txt", "other\n", "other work");
    f.other.git({"push", "-q", "origin", "HEAD:refs/heads/main"});
    // feature is checked out, so git lets main be moved by force. It is set to the last fetched
    // position, which lies one commit behind the remote after the push above and leaves the pull
    // something to do.
    f.work.git({"branch", "-f", "main", "refs/remotes/-dash/main"});
    EXPECT_EQ(ok(git::remotes::fastForwardPull(*f.module(), local("main", false), remoteBranch(name, "main"), newMonitor())),
              "");
    EXPECT_EQ(f.work.revParse("refs/heads/main"), f.remoteRev("main"));
    // git pull hands the name on to fetch as an option: it cannot, and says so before running.
    const auto monitor = newMonitor();
    const auto pulled = git::remotes::pull(f.module(), dash, nullptr, false, false, monitor);
    ASSERT_FALSE(pulled.ok());
    EXPECT_TRUE(pulled.error().description().contains("git cannot pull from '-dash'"))
        << pulled.error().description().toStdString();
    EXPECT_EQ(monitor->output(), "");

    // Reads the commit from the remote at the moment of the call, so it has to be called while the
    // branch still exists. Both deletions below do so in their own argument list.
    const auto onServer = [&](const char* branch) {
        return remoteBranch(name, QString::fromLatin1(branch), *Sha::fromString(QString::fromStdString(f.remoteRev(branch))));
    };
    EXPECT_EQ(ok(git::remotes::deleteBranches(*f.module(), name, {std::make_shared<const RemoteBranch>(onServer("b3"))},
                                              newMonitor())),
              "");
    EXPECT_FALSE(remoteHas("refs/heads/b3"));
    EXPECT_EQ(ok(git::remotes::deleteBranch(*f.module(), onServer("b2"), newMonitor())), "");
    EXPECT_FALSE(remoteHas("refs/heads/b2"));
    EXPECT_EQ(ok(git::remotes::deleteTags(*f.module(), {tag}, {*dash}, newMonitor())), "");
    EXPECT_FALSE(remoteHas("refs/tags/v1"));

    const QString moved = QString::fromStdString("file://" + f.bare);
    EXPECT_EQ(ok(git::remotes::setUrl(*f.module(), name, moved, QString::fromStdString(f.bare), newMonitor())), "");
    EXPECT_EQ(urlOf(f.work, "-dash"), moved.toStdString());
    EXPECT_EQ(ok(git::remotes::rename(*f.module(), name, QStringLiteral("-other"), newMonitor())), "");
    // Finding the URL under the new name shows that the remote's settings moved along with it.
    EXPECT_EQ(urlOf(f.work, "-other"), moved.toStdString());
    EXPECT_EQ(ok(git::remotes::remove(*f.module(), *RemoteFixture::remoteNamed(QStringLiteral("-other")))), "");
    // git config exits with a nonzero code when a key is not set, so this shows that the remote's
    // URL is gone from the configuration.
    EXPECT_NE(f.work.tryGit({"config", "remote.-other.url"}).exitCode, 0);
}
