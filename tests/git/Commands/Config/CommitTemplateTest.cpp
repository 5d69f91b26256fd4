/*
 * Checks that a commit.template setting leads to the right file and text. Each test writes a
 * template file, points the setting at it through git itself, then compares what commitTemplate
 * returns: the setting paired with the file's text, or an error whose kind tells the cause.
 */
#include "Git/Commands/Config/Config.h"
#include "git/Support/QueryHelpers.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace krel;
using namespace krel::test;

TEST(CommitTemplate, FindsTheTemplateWhereverTheSettingPoints)
{
    TestRepo repo;
    repo.commit("base");
    const auto module = moduleOf(repo);
    const std::string home = QDir::homePath().toStdString();
    writeFile(repo.file("templates/in tree.txt"), "Tree template\n");
    writeFile(home + "/krel-commit-template.txt", "Home template\n");
    TempDir elsewhere;
    writeFile(elsewhere.file("absolute.txt"), "Absolute template\n");

    struct Case {
        std::string value;
        QString text;
    } cases[] = {
        {"templates/in tree.txt", "Tree template\n"},
        {"~/krel-commit-template.txt", "Home template\n"},
        {elsewhere.file("absolute.txt"), "Absolute template\n"},
    };
    for (const auto& c : cases) {
        // The two trailing spaces reach the config file, since git quotes such a value; the
        // expected pair below has none, so the lookup has to trim them.
        repo.git({"config", "--local", "commit.template", c.value + "  "});
        const auto found = git::config::commitTemplate(*module);
        ASSERT_TRUE(found.ok()) << c.value;
        EXPECT_EQ(found.value(), std::make_pair(qs(c.value), c.text));
    }

    repo.git({"config", "--local", "commit.template", "missing.txt"});
    const auto missing = git::config::commitTemplate(*module);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, krel::ResultError::Kind::notFound);
}

TEST(CommitTemplate, LocalFileFirstThenGlobal)
{
    TestRepo repo;
    const auto module = moduleOf(repo);
    writeFile(QDir::homePath().toStdString() + "/krel-global-template.txt", "Global\n");
    repo.git({"config", "--global", "commit.template", "~/krel-global-template.txt"});
    // The setting was written only to the global file, so a lookup limited to the local file fails
    // instead of falling back.
    const auto local = git::config::commitTemplate(*module, GitConfigFileOption::local());
    ASSERT_FALSE(local.ok());
    EXPECT_EQ(local.error().kind, krel::ResultError::Kind::gitUnknownError);
    const auto global = git::config::commitTemplate(*module, GitConfigFileOption::global());
    // Unset before the assertions: a failed ASSERT leaves the test at once, and the global setting
    // would stay behind for later tests.
    repo.git({"config", "--global", "--unset", "commit.template"});
    ASSERT_TRUE(global.ok());
    EXPECT_EQ(global.value().second, "Global\n");
}
