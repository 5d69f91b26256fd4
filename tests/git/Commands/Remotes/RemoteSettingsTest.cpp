/*
 * Checks remote settings and LFS hook detection against real repositories on disk. The functions
 * under test make or look for a change, and where configuration or references are involved git
 * itself is asked for the outcome. Each test builds its own repository, so no state passes from
 * one to the next.
 */
#include "Git/Commands/Lfs/Lfs.h"
#include "Git/Commands/Remotes/Remotes.h"

#include "git/Support/QueryHelpers.h"
#include "git/Support/RemoteFixture.h"

#include <gtest/gtest.h>

using namespace krel;
using namespace krel::test;

TEST(DisableAutomaticFetch, WritesTheRemotesVariable)
{
    RemoteFixture f;
    ASSERT_TRUE(git::remotes::setAutomaticFetchDisabled(*f.module(), *f.origin(), true).ok());
    EXPECT_EQ(f.work.git({"config", "remote.origin.disableimplicitfetch"}), "true\n");
    // Switching back must store an explicit false; if the variable were merely removed, git config
    // would print nothing.
    ASSERT_TRUE(git::remotes::setAutomaticFetchDisabled(*f.module(), *f.origin(), false).ok());
    EXPECT_EQ(f.work.git({"config", "remote.origin.disableimplicitfetch"}), "false\n");
}

TEST(RemoveRemote, DeletesTheRemoteAndItsTrackingBranches)
{
    RemoteFixture f;
    ASSERT_TRUE(git::remotes::remove(*f.module(), *f.origin()).ok());
    EXPECT_EQ(f.work.git({"remote"}), "");
    EXPECT_EQ(f.work.git({"for-each-ref", "refs/remotes"}), "");
    EXPECT_FALSE(git::remotes::remove(*f.module(), *f.origin()).ok());
}

TEST(HasLfsPrePushHook, ReadsTheMainRepositorysHookAlsoFromAWorktree)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    const TempDir folder;
    const std::string linked = folder.file("linked");
    repo.addWorktree(linked, "side");
    TestRepo worktree = TestRepo::at(linked);
    EXPECT_FALSE(git::lfs::hasPrePushHook(*moduleOf(worktree)));
    // The hook is recognised by its text: the marker stands in a shell comment and the script
    // itself does nothing. Linked worktrees share the main repository's hooks folder, so one file
    // answers for both.
    writeFile(repo.gitDir() + "/hooks/pre-push", "#!/bin/sh\n# git lfs pre-push \"$@\" was here\nexit 0\n");
    EXPECT_TRUE(git::lfs::hasPrePushHook(*moduleOf(worktree)));
    EXPECT_TRUE(git::lfs::hasPrePushHook(*moduleOf(repo)));
}
