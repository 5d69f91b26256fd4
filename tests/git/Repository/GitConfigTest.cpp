/*
 * Checks how a git config file is read into sections and values, with git as the measure where it
 * can answer the same question. The files are real ones, written by git or by the test into
 * temporary folders. Reading gives a result that must be checked for success before its sections
 * are used. The remaining tests cover files that cannot be read, the texts accepted as file
 * options, and booleans.
 */
#include "Git/Commands/Config/GitConfigFileOption.h"
#include "Git/Repository/GitConfig.h"
#include "git/Support/QueryHelpers.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace krel::test;

TEST(GitConfigModel, SectionsInFileOrderUnmerged)
{
    TestRepo repo;
    repo.git({"remote", "add", "origin", "https://example.invalid/a.git"});
    repo.git({"config", "--add", "remote.origin.fetch", "+refs/tags/*:refs/tags/*"});
    const auto config = GitConfig::read(qs(repo.file(".git/config")));
    ASSERT_TRUE(config.ok()) << config.error().description().toStdString();
    const auto& sections = config.value()->sections();
    // Stops the test here on a wrong count, since the sections are then reached by index. The
    // second fetch line adds no third section: git config --add puts it into the existing one for
    // origin.
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].name, "core");
    EXPECT_TRUE(sections[0].subSection.isEmpty());
    EXPECT_EQ(sections[1].subSection, "origin");
    QStringList fetches;
    for (const auto& variable : sections[1].variables)
        if (variable.name == "fetch")
            fetches << variable.value;
    // The first value was written by "remote add", the second by the --add above. Both must
    // survive in that order, where a reader that merges repeated names would keep one.
    EXPECT_EQ(fetches, (QStringList{"+refs/heads/*:refs/remotes/origin/*", "+refs/tags/*:refs/tags/*"}));
    // git sees the same values.
    EXPECT_EQ(repo.git({"config", "remote.origin.url"}), sections[1].lastValue("url")->toStdString() + "\n");
}

// "[core" lacks its closing bracket, so a malformed header must fail the read just as an absent
// file does.
TEST(GitConfigModel, UnreadableFilesFail)
{
    TempDir dir;
    QFile broken(qs(dir.file("broken")));
    broken.open(QIODevice::WriteOnly);
    broken.write("[core\n");
    // QFile buffers its writes, so the file must be closed before the reader opens it.
    broken.close();
    EXPECT_FALSE(GitConfig::read(qs(dir.file("broken"))).ok());
    const auto missing = GitConfig::read(qs(dir.file("missing")));
    ASSERT_FALSE(missing.ok());
}

// The leading dashes are part of the raw text, so "local" is refused, and so is "--system",
// although git itself has such an option.
TEST(GitConfigModel, FileOptions)
{
    EXPECT_EQ(GitConfigFileOption::fromRawValue("--local"), GitConfigFileOption::local());
    EXPECT_EQ(GitConfigFileOption::fromRawValue("--global")->rawValue(), "--global");
    for (const char* other : {"local", "--system", ""})
        EXPECT_FALSE(GitConfigFileOption::fromRawValue(other)) << other;
}

// A bare name is git's "true", a name with "=" and nothing after it "false": each reads as the
// boolean git makes of it.
TEST(GitConfigModel, BooleansReadAsGitReadsThem)
{
    isolateGitEnvironment();
    const std::vector<std::string> lines = {"\tworktreeConfig",     "\tworktreeConfig =",  "\tworktreeConfig = true",
                                            "\tworktreeConfig = Off", "\tworktreeConfig = 2", "\tworktreeConfig = 0",
                                            "\tworktreeConfig = \"\""};
    for (const std::string& line : lines) {
        // A new folder for each spelling keeps the file down to one variable, as the size check
        // below needs.
        TempDir dir;
        writeFile(dir.file("config"), "[extensions]\n" + line + "\n");
        const auto git = runProgram({"git", "config", "--type=bool", "--file", dir.file("config"),
                                     "extensions.worktreeConfig"},
                                    ".");
        ASSERT_EQ(git.exitCode, 0) << line << git.err;
        const auto config = GitConfig::read(qs(dir.file("config")));
        ASSERT_TRUE(config.ok()) << line;
        const auto& variables = config.value()->sections().at(0).variables;
        ASSERT_EQ(variables.size(), 1) << line;
        const auto value = variables[0].boolValue();
        ASSERT_TRUE(value) << line;
        // git prints the word with a line end, hence the "\n". Of the spellings, Off, 0, a bare
        // "=" and the empty quotes come out false, while 2, true and the name alone come out true.
        EXPECT_EQ(*value ? "true\n" : "false\n", git.out) << line;
    }
}
