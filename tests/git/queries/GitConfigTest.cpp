/*
 * Checks how config files are parsed into sections and variables, using files written by git and
 * one broken by hand. It also checks which raw option texts name a config file.
 */
#include "Git/Commands/Config/GitConfigFileOption.h"
#include "Git/Repository/GitConfig.h"
#include "QueryHelpers.h"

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
    // Expects the core section that git writes on init and the one for origin. The added fetch
    // line joins the existing origin section.
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].name, "core");
    EXPECT_TRUE(sections[0].subSection.isEmpty());
    EXPECT_EQ(sections[1].subSection, "origin");
    // Collects every fetch value, since a repeated variable keeps each of its values in file
    // order, beginning with the one from git remote add.
    QStringList fetches;
    for (const auto& [name, value] : sections[1].variables)
        if (name == "fetch")
            fetches << value;
    EXPECT_EQ(fetches, (QStringList{"+refs/heads/*:refs/remotes/origin/*", "+refs/tags/*:refs/tags/*"}));
    // git sees the same values.
    EXPECT_EQ(repo.git({"config", "remote.origin.url"}), sections[1].lastValue("url")->toStdString() + "\n");
}

TEST(GitConfigModel, UnreadableFilesFail)
{
    TempDir dir;
    QFile broken(qs(dir.file("broken")));
    broken.open(QIODevice::WriteOnly);
    // The section header has no closing bracket, so parsing must fail.
    broken.write("[core\n");
    broken.close();
    EXPECT_FALSE(GitConfig::read(qs(dir.file("broken"))).ok());
    const auto missing = GitConfig::read(qs(dir.file("missing")));
    ASSERT_FALSE(missing.ok());
}

TEST(GitConfigModel, FileOptions)
{
    EXPECT_EQ(GitConfigFileOption::fromRawValue("--local"), GitConfigFileOption::local());
    EXPECT_EQ(GitConfigFileOption::fromRawValue("--global")->rawValue(), "--global");
    // The dashes are part of the raw value, and --system is not accepted although git knows it.
    for (const char* other : {"local", "--system", ""})
        EXPECT_FALSE(GitConfigFileOption::fromRawValue(other)) << other;
}
