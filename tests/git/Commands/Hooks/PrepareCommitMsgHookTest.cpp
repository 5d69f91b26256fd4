/*
 * Checks that the prepare-commit-msg hook is found and run the way git does it, without a commit
 * being made. Each test writes small shell scripts as hooks, runs them through
 * runPrepareCommitMsgHook and compares the message returned; what a hook prints is also collected
 * in the job monitor. The second test moves through the places a hook may lie in, using a linked
 * work tree and core.hooksPath.
 */
#include "Git/Commands/Hooks/PrepareCommitMsgHook.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace krel;

using namespace krel::test;
using krel::ResultError;

namespace hook {

// Replaces an earlier hook in the same folder, so a test can swap scripts between runs. The owner
// gets execute permission, without which git ignores a hook.
void writeHook(const std::string& folder, const std::string& script)
{
    const std::string path = folder + "/prepare-commit-msg";
    writeFile(path, "#!/bin/sh\n" + script);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

} // namespace hook

using namespace hook;

TEST(PrepareCommitMsgHook, RunsAsGitRunsItAndGivesTheMessage)
{
    TestRepo repo;
    repo.commit("base", { { "f.txt", "1\n" } });
    const std::string hooks = repo.gitDir() + "/hooks";
    // Every argument is recorded, so the test sees what the hook was given.
    writeHook(hooks,
        "printf '%s|' \"$#\" \"$(pwd)\" >> \"" + repo.file("args")
            + "\"\necho \"prepared by the hook\" > \"$1\"\necho progress\necho warning >&2\n");
    const auto monitor = std::make_shared<krel::JobMonitor>();

    const auto message = runPrepareCommitMsgHook(*moduleOf(repo), monitor);
    ASSERT_TRUE(message.ok()) << message.error().description().toStdString();
    EXPECT_EQ(message.value(), "prepared by the hook\n");
    EXPECT_TRUE(monitor->output().contains("progress\n"));
    EXPECT_TRUE(monitor->output().contains("warning\n"));
    EXPECT_EQ(monitor->progressMessage(), "running…");
    std::ifstream args(repo.file("args"));
    std::string recorded((std::istreambuf_iterator<char>(args)), {});
    // printf repeats its format for each argument, giving the argument count and then the folder:
    // the hook got just the message file's path and ran in the work tree.
    EXPECT_EQ(recorded, "1|" + repo.path() + "|");

    // A hook that prints its message instead of writing it still gives it.
    writeHook(hooks, "echo printed message\n");
    EXPECT_EQ(runPrepareCommitMsgHook(*moduleOf(repo), monitor).value(), "printed message\n");

    writeHook(hooks, "echo before failing\nexit 3\n");
    // A hook that exits with 3 gives an error and no message, but what it printed before that
    // stays readable in the monitor.
    const auto failed = runPrepareCommitMsgHook(*moduleOf(repo), monitor);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().kind, ResultError::Kind::gitUnknownError);
    EXPECT_TRUE(monitor->output().contains("before failing\n"));
}

TEST(PrepareCommitMsgHook, FoundWhereGitLooksForHooks)
{
    TestRepo repo;
    repo.commit("base", { { "f.txt", "1\n" } });
    TempDir outside;
    const std::string linked = outside.file("linked");
    repo.addWorktree(linked, "linked-branch");
    writeHook(repo.gitDir() + "/hooks", "echo common hooks\n");
    // A decoy: a linked work tree has its own folder under worktrees, but git takes hooks from the
    // common directory, so this script must not run.
    writeHook(repo.gitDir() + "/worktrees/linked/hooks", "echo worktree folder\n");
    auto linkedModule = std::make_shared<GitModule>(
        QString::fromStdString(linked), QString::fromStdString(repo.gitDir() + "/worktrees/linked"));
    const auto monitor = std::make_shared<krel::JobMonitor>();
    EXPECT_TRUE(hasPrepareCommitMsgHook(*linkedModule));
    EXPECT_EQ(runPrepareCommitMsgHook(*linkedModule, monitor).value(), "common hooks\n");

    // core.hooksPath wins, a relative one counted from the work tree.
    repo.git({ "config", "core.hooksPath", "team-hooks" });
    // The team-hooks folder does not exist in the linked work tree yet. The common hook is still
    // there, so the answer false shows that core.hooksPath replaces the default folder without
    // falling back to it.
    EXPECT_FALSE(hasPrepareCommitMsgHook(*linkedModule));
    writeHook(linked + "/team-hooks", "echo team hooks\n");
    EXPECT_TRUE(hasPrepareCommitMsgHook(*linkedModule));
    EXPECT_EQ(runPrepareCommitMsgHook(*linkedModule, monitor).value(), "team hooks\n");

    repo.git({ "config", "core.hooksPath", outside.file("none") });
    const auto missing = runPrepareCommitMsgHook(*linkedModule, monitor);
    ASSERT_FALSE(missing.ok());
    // Running without a hook is an error with a kind of its own, distinct from a hook that ran and
    // failed.
    EXPECT_EQ(missing.error().kind, ResultError::Kind::launchPathIsNotExecutable);
}
