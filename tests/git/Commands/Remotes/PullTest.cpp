/*
 * Checks pulling at three levels: the argument list, the settings read from git's configuration,
 * and whole pulls into the work repository. In the whole pulls other commits and pushes first,
 * then work pulls, and HEAD, the files and the monitor's message show what happened. The
 * configuration test adds its settings one after another, so each expectation rests on the lines
 * above it.
 */
#include "Git/Commands/Remotes/Pull.h"

#include "git/Support/RemoteFixture.h"

#include <gtest/gtest.h>

using namespace krel;
using namespace krel::test;

TEST(Pull, Arguments)
{
    const auto origin = RemoteFixture::remoteNamed("origin");
    const RemoteBranch feature(Sha{}, "refs/remotes/origin/feature", "origin/feature", {}, "origin", "feature");
    // Rebase and autostash are written out even when off, because options on the command line
    // outrank pull.rebase and rebase.autoStash in the user's configuration. The branch goes in by
    // its name on the remote, "feature", and not as "origin/feature".
    EXPECT_EQ(git::remotes::pullArguments(*origin, nullptr, false, false).join(' '),
              "pull --rebase=false --no-autostash origin --prune --progress");
    EXPECT_EQ(git::remotes::pullArguments(*origin, &feature, true, true, true).join(' '),
              "pull --rebase=true --autostash origin feature --tags --progress");
}

// branch.<name>.rebase outranks pull.rebase, as in git; a detached HEAD has only the latter.
TEST(Pull, ReadsTheRebaseModeOfTheCheckedOutBranch)
{
    RemoteFixture f;
    const auto module = f.module();
    // Traced through: pull.rebase=merges turns rebaseMerges on, branch.main.rebase=true turns it
    // off while pull.rebase is still set, and detaching HEAD brings pull.rebase back into force.
    EXPECT_FALSE(git::remotes::readPullConfig(*module).rebaseMerges);
    f.work.git({"config", "pull.rebase", "merges"});
    EXPECT_TRUE(git::remotes::readPullConfig(*module).rebaseMerges);
    f.work.git({"config", "branch.main.rebase", "true"});
    EXPECT_FALSE(git::remotes::readPullConfig(*module).rebaseMerges);
    f.work.git({"checkout", "-q", "--detach"});
    EXPECT_TRUE(git::remotes::readPullConfig(*module).rebaseMerges);
    f.work.git({"config", "pull.ff", "only"});
    EXPECT_TRUE(git::remotes::readPullConfig(*module).fastForwardOnly);
}

TEST(Pull, BringsTheUpstreamOrSaysItIsUpToDate)
{
    RemoteFixture f;
    f.serveOver(Transport::daemon);
    auto monitor = newMonitor();
    ASSERT_TRUE(git::remotes::pull(f.module(), f.origin(), nullptr, false, false, monitor).ok());
    EXPECT_EQ(monitor->progressMessage(), "Already up to date");

    f.other.commitFile("b.txt", "new\n", "second");
    f.other.git({"push", "-q", "origin", "main"});
    monitor = newMonitor();
    ASSERT_TRUE(git::remotes::pull(f.module(), f.origin(), nullptr, true, false, monitor).ok())
        << monitor->output().toStdString();
    // work has no commits of its own, so the pull creates none and HEAD lands exactly on the
    // remote's commit.
    EXPECT_EQ(f.work.revParse("HEAD"), f.remoteRev("main"));
    EXPECT_NE(monitor->state(), JobMonitorState::failed);
}

// git refuses to merge over local changes; they stay as they were and the job fails.
TEST(Pull, LocalChangesInTheWayFailAndAreKept)
{
    RemoteFixture f;
    f.serveOver(Transport::file);
    f.other.commitFile("a.txt", "theirs\n", "second");
    f.other.git({"push", "-q", "origin", "main"});
    const std::string head = f.work.revParse("HEAD");
    f.work.write("a.txt", "mine, not committed\n");

    auto monitor = newMonitor();
    const auto pulled = git::remotes::pull(f.module(), f.origin(), nullptr, false, false, monitor);
    ASSERT_FALSE(pulled.ok());
    // The kind is the general one, so the reason can be read only from stderrText. fastForward
    // reports the same clash with a kind of its own.
    EXPECT_EQ(pulled.error().kind, ResultError::Kind::gitUnknownError);
    EXPECT_TRUE(pulled.error().stderrText.contains("would be overwritten by merge"));
    EXPECT_EQ(monitor->progressMessage(), "Pull failed");
    EXPECT_EQ(fileContents(f.work.file("a.txt")), "mine, not committed\n");
    EXPECT_EQ(f.work.revParse("HEAD"), head);
}
