/*
 * Tries testConnection on a repository that exists, on a path that holds none, and on two URLs
 * that must be turned away. Both refused URLs name a command that would create the same marker
 * file, so its absence shows that the command did not run.
 */
#include "Git/Commands/Remotes/Remotes.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace krel;
using namespace krel::test;

TEST(RemoteConnection, ReachableRepositoriesPassAndOthersGiveGitsError)
{
    TestRepo bare(TestRepo::Kind::Bare);
    EXPECT_TRUE(git::remotes::testConnection(qs(bare.path()), nullptr).ok());

    TempDir dir;
    const auto missing = git::remotes::testConnection(qs(dir.file("nothing-here")), nullptr);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, krel::ResultError::Kind::gitUnknownError);
    EXPECT_TRUE(missing.error().stderrText.contains("does not appear to be a git repository"))
        << missing.error().description().toStdString();

    // A URL that reads as an option never reaches git.
    const std::string marker = dir.file("ran");
    const auto option = git::remotes::testConnection(qs("--upload-pack=touch " + marker), nullptr);
    ASSERT_FALSE(option.ok());
    EXPECT_FALSE(std::filesystem::exists(marker));

    // Nor does a transport that runs a command named by the URL, even where configuration allows it.
    qputenv("GIT_CONFIG_COUNT", "1");
    qputenv("GIT_CONFIG_KEY_0", "protocol.ext.allow");
    qputenv("GIT_CONFIG_VALUE_0", "always");
    const auto command = git::remotes::testConnection(qs("ext::touch " + marker), nullptr);
    // The variables are removed before the assertion, because a failed ASSERT leaves the test at
    // once and would pass them on to the tests that follow in this process.
    for (const char* name : {"GIT_CONFIG_COUNT", "GIT_CONFIG_KEY_0", "GIT_CONFIG_VALUE_0"})
        qunsetenv(name);
    ASSERT_FALSE(command.ok());
    EXPECT_FALSE(std::filesystem::exists(marker));
}
