/*
 * Tries the connection test on local paths, which git accepts as remotes, so no network is needed.
 * A bare repository must pass, a missing folder must return git's own error text, and an option
 * posing as a URL must be refused.
 */
#include "Git/Commands/Remote/TestRemoteConnectionGitCommand.h"
#include "QueryHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace krel::test;

TEST(RemoteConnection, ReachableRepositoriesPassAndOthersGiveGitsError)
{
    TestRepo bare(TestRepo::Kind::Bare);
    EXPECT_TRUE(TestRemoteConnectionGitCommand::execute(qs(bare.path()), nullptr).ok());

    TempDir dir;
    const auto missing = TestRemoteConnectionGitCommand::execute(qs(dir.file("nothing-here")), nullptr);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, krel::ResultError::Kind::gitUnknownError);
    EXPECT_TRUE(missing.error().stderrText.contains("does not appear to be a git repository"))
        << missing.error().description().toStdString();

    // A URL that reads as an option never reaches git.
    const std::string marker = dir.file("ran");
    // --upload-pack names a program for git to run, so the marker file would betray that touch was
    // started.
    const auto option = TestRemoteConnectionGitCommand::execute(qs("--upload-pack=touch " + marker), nullptr);
    ASSERT_FALSE(option.ok());
    EXPECT_FALSE(std::filesystem::exists(marker));
}
