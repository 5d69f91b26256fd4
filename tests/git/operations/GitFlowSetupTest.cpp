/*
 * Sets up and removes git-flow in scratch repositories, checking the configuration both through
 * git and through the model's own reader. The round trip needs git-flow installed and is skipped
 * without it. The refusal test runs regardless, because init has to stop at uncommitted changes
 * before it writes anything. The last test covers the file that carries tag messages.
 */
#include "Git/Commands/GitFlow/GitFlow.h"
#include "Git/Commands/GitFlow/GitFlowTagMessageFile.h"
#include "Git/Repository/GitConfig.h"
#include "OperationHelpers.h"
#include "git/queries/QueryHelpers.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using krel::ResultError;

namespace {

const GitFlowSettings flowSettings{"main", "develop", "feature/", "release/", "hotfix/", "v"};

// Parses the config file again on each call, so the result shows what init or deinit left on disk.
krel::GitResult<std::optional<GitFlowSettings>> readBack(TestRepo& repo)
{
    const auto config = GitConfig::read(qs(repo.gitDir() + "/config"));
    EXPECT_TRUE(config.ok());
    return git::flow::settings(*config.value());
}

bool hasGitFlow(TestRepo& repo)
{
    // git fails on a subcommand it cannot find, so the exit code tells whether git-flow is
    // installed.
    return repo.tryGit({"flow", "version"}).exitCode == 0;
}

} // namespace

TEST(GitFlowInit, WritesTheSettingsThatReadBack)
{
    TestRepo repo;
    if (!hasGitFlow(repo))
        GTEST_SKIP() << "git-flow is not installed";
    repo.commit("first", {{"a.txt", "1\n"}});
    const auto module = moduleOf(repo);
    const auto monitor = newMonitor();

    // main exists already: its creation fails and the set-up goes on.
    const auto result = git::flow::init(*module, flowSettings, monitor);
    ASSERT_TRUE(result.ok()) << describe(result);
    const auto settings = readBack(repo);
    ASSERT_TRUE(settings.ok());
    ASSERT_TRUE(settings.value().has_value());
    EXPECT_EQ(*settings.value(), flowSettings);
    EXPECT_EQ(settings.value()->versionTag, "v");
    // flowSettings holds no bugfix or support prefix, so these values come from init itself.
    EXPECT_EQ(repo.git({"config", "gitflow.prefix.bugfix"}), "bugfix/\n");
    EXPECT_EQ(repo.git({"config", "gitflow.prefix.support"}), "support/\n");
    EXPECT_EQ(repo.git({"config", "gitflow.path.hooks"}), repo.gitDir() + "/hooks\n");
    EXPECT_EQ(repo.revParse("develop"), repo.revParse("main"));

    ASSERT_TRUE(git::flow::deinit(*module, newMonitor()).ok());
    // --get-regexp exits with 1 when no key matches, so this covers every gitflow key at once.
    EXPECT_EQ(repo.tryGit({"config", "--get-regexp", "^gitflow\\."}).exitCode, 1);
    const auto removed = readBack(repo);
    ASSERT_TRUE(removed.ok());
    EXPECT_FALSE(removed.value().has_value());
    // A second removal finds nothing to remove and still succeeds.
    EXPECT_TRUE(git::flow::deinit(*module, newMonitor()).ok());
}

TEST(GitFlowInit, UncommittedChangesStopItBeforeAnyWrite)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    const auto module = moduleOf(repo);
    // A modified tracked file and an untracked one in a new folder must both block the set-up.
    for (const char* file : {"a.txt", "new/untracked.txt"}) {
        repo.write(file, "changed\n");
        const auto result = git::flow::init(*module, flowSettings, newMonitor());
        ASSERT_FALSE(result.ok()) << file;
        EXPECT_EQ(result.error().kind, ResultError::Kind::gitUnknownError);
        EXPECT_EQ(result.error().stderrText, "error: Repository contains uncommited changes. Aborting");
        EXPECT_EQ(repo.tryGit({"rev-parse", "--verify", "-q", "develop"}).exitCode, 1) << file;
        EXPECT_EQ(repo.tryGit({"config", "--get-regexp", "^gitflow\\."}).exitCode, 1) << file;
        // Restores a.txt so that in the second pass the untracked file alone makes the repository
        // dirty.
        repo.git({"checkout", "--", "a.txt"});
    }
}

TEST(GitFlowTagMessageFile, EachFinishOverwritesTheOneFile)
{
    const auto first = git::flow::writeTagMessageFile(QStringLiteral("Release 1 — notes\n"));
    const auto second = git::flow::writeTagMessageFile(QStringLiteral("Release 2\n"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    QFile file(*second);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first message was longer, so leftover bytes would show here if the file were not
    // truncated.
    EXPECT_EQ(file.readAll(), QByteArray("Release 2\n"));
}
