/*
 * Exercises appending a pattern to a repository's .gitignore on the real file system. The tests
 * put the file into a known state, call addIgnorePattern and then compare bytes, permissions or
 * git's own view of the result. The failing case checks that an obstacle is reported and stays in
 * place.
 */
#include "Git/Commands/Repository/Repository.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace krel;
using namespace krel::test;

namespace {

// Binary mode hands back the bytes as they are on disk, so line ends and bytes that are not UTF-8
// can be compared exactly.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(AddGitignorePattern, AppendsThePatternAsItsOwnLastLine)
{
    struct Case {
        std::optional<std::string> before;
        std::string after;
    };
    const Case cases[] = {
        {std::nullopt, "*.o\n"},
        {"", "*.o\n"},
        {"build", "build\n*.o\n"},
        {"build\n", "build\n*.o\n"},
        {"*.o\n", "*.o\n*.o\n"},
        {"caf\xe9\n", "caf\xe9\n*.o\n"}, // not UTF-8: kept byte for byte
    };
    for (const auto& c : cases) {
        TestRepo repo;
        // With nullopt no file exists, so creating one is tested apart from appending to an empty
        // one.
        if (c.before)
            writeFile(repo.file(".gitignore"), *c.before);
        const auto result = git::repository::addIgnorePattern(*moduleOf(repo), QStringLiteral("*.o"));
        ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
        EXPECT_EQ(readAll(repo.file(".gitignore")), c.after) << c.before.value_or("(none)");
    }
}

TEST(AddGitignorePattern, KeepsThePermissionsAndTakesEffect)
{
    TestRepo repo;
    writeFile(repo.file(".gitignore"), "a\n");
    // The mode is set explicitly so that a rewrite which swaps in a new file with default
    // permissions would show.
    std::filesystem::permissions(repo.file(".gitignore"), std::filesystem::perms(0640));
    writeFile(repo.file("x.tmp"), "x\n");
    ASSERT_TRUE(git::repository::addIgnorePattern(*moduleOf(repo), QStringLiteral("*.tmp")).ok());
    EXPECT_EQ(std::filesystem::status(repo.file(".gitignore")).permissions(), std::filesystem::perms(0640));
    // x.tmp is missing from the list because the new pattern hides it; .gitignore itself was never
    // added, so it stays untracked.
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), "?? .gitignore\n");
}

TEST(AddGitignorePattern, AnUnreadableFileIsReportedAndLeftAlone)
{
    TestRepo repo;
    // A folder in the file's place cannot be read as a file, even by root.
    std::filesystem::create_directory(repo.file(".gitignore"));
    const auto result = git::repository::addIgnorePattern(*moduleOf(repo), QStringLiteral("*.o"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, krel::ResultError::Kind::unknownException);
    EXPECT_TRUE(std::filesystem::is_directory(repo.file(".gitignore")));
}
