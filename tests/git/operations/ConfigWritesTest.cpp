/*
 * Runs the commands that write git configuration in scratch repositories and reads the outcome
 * back with git itself, so a wrong file or key shows up. The tests cover the user identity,
 * unsetting a key, and the commit template with its fallback file and its confirmation callback.
 * Where a key should be absent, they expect exit code 1 from git config.
 */
#include "Git/Commands/Config/SetCommitTemplateGitCommand.h"
#include "Git/Commands/Config/SetGlobalConfigGitCommand.h"
#include "Git/Commands/Config/SetLocalIdentityGitCommand.h"
#include "Git/Commands/Config/UnsetConfigGitCommand.h"
#include "OperationHelpers.h"
#include "git/queries/QueryHelpers.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <fstream>

using namespace krel;

using namespace krel::test;
using krel::ResultError;

TEST(SetGlobalConfigGitCommand, WritesTheUserIdentityGloballyFromAnyFolder)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    ASSERT_TRUE(SetGlobalConfigGitCommand::setUserName(QStringLiteral("Zoë Doe")).ok());
    ASSERT_TRUE(SetGlobalConfigGitCommand::setUserEmail(QStringLiteral("zoe@example.org")).ok());
    EXPECT_EQ(repo.git({"config", "--global", "user.name"}), "Zoë Doe\n");
    EXPECT_EQ(repo.git({"config", "--global", "user.email"}), "zoe@example.org\n");
    // git config exits with 1 when the file asked has no such key, which shows the name did not
    // land in the repository's own file.
    EXPECT_EQ(repo.tryGit({"config", "--local", "user.name"}).exitCode, 1);
    // A git key needs a section before the variable, as in user.name, so a key without a dot has
    // to be refused.
    EXPECT_FALSE(SetGlobalConfigGitCommand::execute(QStringLiteral("x"), QStringLiteral("nosection")).ok());
}

TEST(SetLocalIdentityGitCommand, SetsAndClearsTheRepositoryIdentity)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    const auto module = moduleOf(repo);
    const auto set = SetLocalIdentityGitCommand::execute(*module, UserIdentity{"Ann", "ann@example.org"});
    ASSERT_TRUE(set.ok()) << describe(set);
    EXPECT_EQ(repo.git({"config", "--local", "user.name"}), "Ann\n");
    EXPECT_EQ(repo.git({"config", "--local", "user.email"}), "ann@example.org\n");

    // No identity means clearing: both keys are unset rather than written as empty strings.
    ASSERT_TRUE(SetLocalIdentityGitCommand::execute(*module, std::nullopt).ok());
    EXPECT_EQ(repo.tryGit({"config", "--local", "user.name"}).exitCode, 1);
    EXPECT_EQ(repo.tryGit({"config", "--local", "user.email"}).exitCode, 1);

    // The name is gone already, so its unset fails and the e-mail address stays.
    repo.git({"config", "--local", "user.email", "kept@example.org"});
    EXPECT_FALSE(SetLocalIdentityGitCommand::execute(*module, std::nullopt).ok());
    EXPECT_EQ(repo.git({"config", "--local", "user.email"}), "kept@example.org\n");
}

TEST(UnsetConfigGitCommand, RemovesFromTheChosenFile)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    const auto module = moduleOf(repo);
    repo.git({"config", "--local", "commit.template", "t.txt"});
    ASSERT_TRUE(UnsetConfigGitCommand::execute(*module, GitConfigFileOption::local(), "commit.template").ok());
    // Without a file option git looks through all the config files it reads, so this also rules
    // out a value left elsewhere.
    EXPECT_EQ(repo.tryGit({"config", "commit.template"}).exitCode, 1);

    repo.git({"config", "krel.test", "1"});
    // With no file chosen, git writes to the repository's config, the same place the line above
    // put the key.
    ASSERT_TRUE(UnsetConfigGitCommand::execute(*module, std::nullopt, "krel.test").ok());
    EXPECT_EQ(repo.tryGit({"config", "krel.test"}).exitCode, 1);
    // Unsetting a key that is already gone is reported as a failure, not passed over.
    EXPECT_FALSE(UnsetConfigGitCommand::execute(*module, std::nullopt, "krel.test").ok());
}

TEST(SetCommitTemplateGitCommand, WithoutATemplateFileWritesOneIntoTheGitDirectory)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    const auto module = moduleOf(repo);
    // An empty value, a blank one, and a relative and an absolute path to no file all lead to the
    // same fallback. The repository is shared by the passes, so from the second one on the
    // fallback file exists already and is written again.
    for (const char* configured : {"", "  \n", "missing.txt", "/nowhere/missing.txt"}) {
        const auto result = SetCommitTemplateGitCommand::execute(*module, configured, "Subject ü\n", {});
        ASSERT_TRUE(result.ok()) << configured << ": " << describe(result);
        // The stored path is relative to the top of the work tree, not to the git directory.
        EXPECT_EQ(repo.git({"config", "--local", "commit.template"}), ".git/commit_msg_template.txt\n");
        EXPECT_EQ(fileContents(repo.file(".git/commit_msg_template.txt")), "Subject ü\n");
    }
}

TEST(SetCommitTemplateGitCommand, AnExistingTemplateKeepsItsSetting)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}, {"docs/template.txt", "old\n"}});
    const auto module = moduleOf(repo);
    repo.git({"config", "--local", "commit.template", "docs/template.txt"});
    ASSERT_TRUE(SetCommitTemplateGitCommand::execute(*module, "docs/template.txt", "new\n", {}).ok());
    EXPECT_EQ(fileContents(repo.file("docs/template.txt")), "new\n");
    EXPECT_EQ(repo.git({"config", "--local", "commit.template"}), "docs/template.txt\n");
    // The text went into the configured file, so no fallback file may appear beside it.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(repo.file(".git/commit_msg_template.txt"))));
}

TEST(SetCommitTemplateGitCommand, AnOutsideTemplateIsWrittenOnlyWhenConfirmed)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    const auto module = moduleOf(repo);
    // A separate temporary directory puts the template outside the repository, which is what makes
    // the command ask first.
    TempDir elsewhere;
    const std::string outside = elsewhere.file("template.txt");
    std::ofstream(outside) << "theirs\n";

    QString asked;
    // The callback notes the path it was asked about and refuses. The checks below then expect a
    // canceled error and an untouched file.
    const auto declined = SetCommitTemplateGitCommand::execute(*module, qs(outside), "ours\n", [&](const QString& file) {
        asked = file;
        return false;
    });
    ASSERT_FALSE(declined.ok());
    EXPECT_EQ(declined.error().kind, ResultError::Kind::canceled);
    EXPECT_EQ(asked, qs(outside));
    EXPECT_EQ(fileContents(outside), "theirs\n");
    // With no callback there is nobody to confirm, and that counts as a refusal.
    EXPECT_EQ(SetCommitTemplateGitCommand::execute(*module, qs(outside), "ours\n", {}).error().kind,
              ResultError::Kind::canceled);

    ASSERT_TRUE(SetCommitTemplateGitCommand::execute(*module, qs(outside), "ours\n", [](const QString&) {
                    return true;
                }).ok());
    EXPECT_EQ(fileContents(outside), "ours\n");
}
