/*
 * Exercises the LFS commands that list files, parse lock lines, lock, unlock and track, using real
 * repositories. Tests that need git-lfs ask hasGitLfs first and skip without it; parsing a lock
 * line needs no repository at all. Where a command fails, both the returned error and the message
 * left on the monitor are checked.
 */
#include "Git/Commands/Lfs/Lfs.h"
#include "Git/Commands/Lfs/LfsLocks.h"
#include "Git/Repository/GitModule.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using krel::ResultError;

namespace {

// Git exits with an error for an unknown subcommand, so a zero exit code means git-lfs can be run.
bool hasGitLfs(TestRepo& repo) { return repo.tryGit({"lfs", "version"}).exitCode == 0; }

} // namespace

TEST(LfsListFiles, ListsWholePathsInNaturalOrder)
{
    TestRepo repo;
    if (!hasGitLfs(repo))
        GTEST_SKIP() << "git-lfs is not installed";
    // The filter and the tracked pattern must be in place before the commit, or the .bin files
    // would be committed as ordinary blobs. With --local the filter goes into this repository's
    // configuration, not the user's.
    repo.git({"lfs", "install", "--local"});
    repo.git({"lfs", "track", "*.bin"});
    repo.commit("binaries", {{"a10.bin", "10"}, {"A2.bin", "2"}, {"with blanks  x.bin", "b"}, {"plain.txt", "t"}});
    const auto module = moduleOf(repo);
    const auto files = git::lfs::listFiles(*module, newMonitor());
    ASSERT_TRUE(files.ok()) << describe(files);
    // Natural order compares digits as numbers, so 2 comes before 10 although "1" sorts before
    // "2". The two blanks inside a name survive, and plain.txt is left out because no pattern
    // tracks it.
    EXPECT_EQ(files.value(), QStringList({"A2.bin", "a10.bin", "with blanks  x.bin"}));
}

TEST(LfsLocks, ReadsThreeFieldLines)
{
    // git-lfs pads both columns to the widest entry.
    const auto lock = git::lfs::parseLock(QStringLiteral("dir/a b.bin  \tAnn Lee  \tID:12"));
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->path, "dir/a b.bin");
    EXPECT_EQ(lock->owner, "Ann Lee");
    // Two fields, four fields and a line without tabs all yield no lock: exactly three are
    // accepted.
    for (const char* line : {"a.bin\tAnn", "a.bin\tAnn\tID:1\textra", "no tabs at all"})
        EXPECT_FALSE(git::lfs::parseLock(QString::fromUtf8(line))) << line;
}

TEST(LfsLock, FailuresAreReportedNotCountedAsLocked)
{
    TestRepo repo;
    if (!hasGitLfs(repo))
        GTEST_SKIP() << "git-lfs is not installed";
    repo.commit("first", {{"-odd.bin", "x"}});
    const auto module = moduleOf(repo);

    // No LFS server: git-lfs refuses, and says so about the path, which stays a path.
    const auto monitor = newMonitor();
    const auto refused = git::lfs::lock(module, {"-odd.bin"}, monitor);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, ResultError::Kind::gitUnknownError);
    EXPECT_TRUE(refused.error().stderrText.contains("-odd.bin")) << refused.error().stderrText.toStdString();
    EXPECT_EQ(monitor->progressMessage(), "LFS lock failed");

    // A run that cannot start at all.
    const auto gone = std::make_shared<GitModule>(module->path() + "/missing", module->gitDirectory());
    const auto unstarted = newMonitor();
    const auto result = git::lfs::unlock(gone, {"a.bin", "b.bin"}, unstarted, false);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ResultError::Kind::gitWorkingDirectoryNotExists);
    EXPECT_EQ(unstarted->progressMessage(), "LFS unlock failed");

    // An empty list of paths succeeds without output, even though locking a file in this same
    // repository has just failed.
    const auto none = newMonitor();
    EXPECT_TRUE(git::lfs::lock(module, {}, none).ok());
    EXPECT_TRUE(none->output().isEmpty());
}

// A pattern that looks like an option is tracked as a pattern, never taken for one.
TEST(LfsTrack, TracksPatternsThatLookLikeOptions)
{
    TestRepo repo;
    if (!hasGitLfs(repo))
        GTEST_SKIP() << "git-lfs is not installed";
    repo.git({"lfs", "install", "--local"});
    const auto module = moduleOf(repo);
    // "--lockable" is a real option of git lfs track. Taken as one, it would leave no line of its
    // own in .gitattributes.
    const auto tracked = git::lfs::track(*module, {QStringLiteral("*.bin"), QStringLiteral("--lockable")});
    ASSERT_TRUE(tracked.ok()) << describe(tracked);
    const std::string attributes = fileBytes(repo.file(".gitattributes"));
    EXPECT_NE(attributes.find("*.bin filter=lfs"), std::string::npos) << attributes;
    EXPECT_NE(attributes.find("--lockable filter=lfs"), std::string::npos) << attributes;
}
