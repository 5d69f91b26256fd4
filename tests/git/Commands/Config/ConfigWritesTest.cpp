/*
 * Exercises the calls that change git's configuration and the commit template file, then checks
 * the outcome through git or by reading the file. The identity and unset tests take exit code 1 of
 * `git config` as proof that a key is absent. The template tests follow one decision: without an
 * existing file, a new one goes into the git directory and the setting is changed; a file in the
 * work tree is overwritten in place; a file outside it is overwritten only after the callback
 * agrees.
 */
#include "Git/Commands/Config/Config.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fstream>

using namespace krel;

using namespace krel::test;
using krel::ResultError;

TEST(GlobalConfig, WritesTheUserIdentityGloballyFromAnyFolder)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    ASSERT_TRUE(git::config::setGlobal(QStringLiteral("user.name"), QStringLiteral("Zoë Doe")).ok());
    ASSERT_TRUE(git::config::setGlobal(QStringLiteral("user.email"), QStringLiteral("zoe@example.org")).ok());
    EXPECT_EQ(repo.git({"config", "--global", "user.name"}), "Zoë Doe\n");
    EXPECT_EQ(repo.git({"config", "--global", "user.email"}), "zoe@example.org\n");
    // Exit code 1 means the key was not found, so the name did not end up in the repository's own
    // file.
    EXPECT_EQ(repo.tryGit({"config", "--local", "user.name"}).exitCode, 1);
    // Git wants a section and a name joined by a dot; a key without the dot comes back as an
    // error.
    EXPECT_FALSE(git::config::setGlobal(QStringLiteral("nosection"), QStringLiteral("x")).ok());
}

TEST(LocalIdentity, SetsEachValueAndRemovesEachEmptyOne)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    const auto module = moduleOf(repo);
    const auto set = git::config::setLocalIdentity(*module, "Ann", "ann@example.org");
    ASSERT_TRUE(set.ok()) << describe(set);
    EXPECT_EQ(repo.git({"config", "--local", "user.name"}), "Ann\n");
    EXPECT_EQ(repo.git({"config", "--local", "user.email"}), "ann@example.org\n");

    // A null QString counts as empty: the e-mail key is removed, not stored as an empty string,
    // while the name is set again.
    ASSERT_TRUE(git::config::setLocalIdentity(*module, "Ann", QString()).ok());
    EXPECT_EQ(repo.git({"config", "--local", "user.name"}), "Ann\n");
    EXPECT_EQ(repo.tryGit({"config", "--local", "user.email"}).exitCode, 1);

    // The e-mail address is gone already: removing it again is no failure.
    ASSERT_TRUE(git::config::setLocalIdentity(*module, QString(), QString()).ok());
    EXPECT_EQ(repo.tryGit({"config", "--local", "user.name"}).exitCode, 1);
    EXPECT_EQ(repo.tryGit({"config", "--local", "user.email"}).exitCode, 1);
}

TEST(UnsetConfig, RemovesFromTheChosenFile)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    const auto module = moduleOf(repo);
    repo.git({"config", "--local", "commit.template", "t.txt"});
    ASSERT_TRUE(git::config::unset(*module, GitConfigFileOption::local(), "commit.template").ok());
    EXPECT_EQ(repo.tryGit({"config", "commit.template"}).exitCode, 1);

    repo.git({"config", "krel.test", "1"});
    // `std::nullopt` names no file, just as the plain `git config` above names none; both then
    // work on the repository's own file.
    ASSERT_TRUE(git::config::unset(*module, std::nullopt, "krel.test").ok());
    EXPECT_EQ(repo.tryGit({"config", "krel.test"}).exitCode, 1);
    // Unsetting what is not set leaves the file as asked: no failure to report.
    EXPECT_TRUE(git::config::unset(*module, std::nullopt, "krel.test").ok());
}

TEST(CommitTemplateWrite, WithoutATemplateFileWritesOneIntoTheGitDirectory)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    const auto module = moduleOf(repo);
    // Empty, blank, missing relative and missing absolute paths all end at the same generated
    // file. From the second round on that file exists already, so writing over it has to succeed
    // too. The callback is empty, which shows that this file needs no confirmation.
    for (const char* configured : {"", "  \n", "missing.txt", "/nowhere/missing.txt"}) {
        const auto result = git::config::setCommitTemplate(*module, configured, "Subject ü\n", {});
        ASSERT_TRUE(result.ok()) << configured << ": " << describe(result);
        EXPECT_EQ(repo.git({"config", "--local", "commit.template"}), ".git/commit_msg_template.txt\n");
        EXPECT_EQ(fileContents(repo.file(".git/commit_msg_template.txt")), "Subject ü\n");
    }
}

TEST(CommitTemplateWrite, AnExistingTemplateKeepsItsSetting)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}, {"docs/template.txt", "old\n"}});
    const auto module = moduleOf(repo);
    repo.git({"config", "--local", "commit.template", "docs/template.txt"});
    ASSERT_TRUE(git::config::setCommitTemplate(*module, "docs/template.txt", "new\n", {}).ok());
    EXPECT_EQ(fileContents(repo.file("docs/template.txt")), "new\n");
    EXPECT_EQ(repo.git({"config", "--local", "commit.template"}), "docs/template.txt\n");
    // The generated file would turn up here if the call had taken the existing template for a
    // missing one.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(repo.file(".git/commit_msg_template.txt"))));
}

TEST(CommitTemplateWrite, AnOutsideTemplateIsWrittenOnlyWhenConfirmed)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    const auto module = moduleOf(repo);
    TempDir elsewhere;
    const std::string outside = elsewhere.file("template.txt");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // calls below look at the file.
    std::ofstream(outside) << "theirs\n";

    QString asked;
    // The callback notes the path it is asked about and declines. The file must then keep its
    // text, and the result must be canceled, which a caller can tell from a failed write.
    const auto declined = git::config::setCommitTemplate(*module, qs(outside), "ours\n", [&](const QString& file) {
        asked = file;
        return false;
    });
    ASSERT_FALSE(declined.ok());
    EXPECT_EQ(declined.error().kind, ResultError::Kind::canceled);
    EXPECT_EQ(asked, qs(outside));
    EXPECT_EQ(fileContents(outside), "theirs\n");
    // With an empty callback there is nobody to ask, and that counts as a refusal, not as consent.
    EXPECT_EQ(git::config::setCommitTemplate(*module, qs(outside), "ours\n", {}).error().kind,
              ResultError::Kind::canceled);

    ASSERT_TRUE(git::config::setCommitTemplate(*module, qs(outside), "ours\n", [](const QString&) {
                    return true;
                }).ok());
    EXPECT_EQ(fileContents(outside), "ours\n");
}

TEST(CommitTemplateWrite, AHomeRelativeTemplateIsTheFileGitReads)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    const auto module = moduleOf(repo);
    repo.git({"config", "--local", "commit.template", "~/krel-template.txt"});
    const QString home = QDir::homePath() + "/krel-template.txt";
    std::ofstream(home.toStdString()) << "old\n";

    ASSERT_TRUE(git::config::setCommitTemplate(*module, "~/krel-template.txt", "new\n", [](const QString&) {
                    return true;
                }).ok());
    EXPECT_EQ(fileContents(home.toStdString()), "new\n");
    // The text went to the expanded path, yet the setting keeps its `~` form.
    EXPECT_EQ(repo.git({"config", "--local", "commit.template"}), "~/krel-template.txt\n");
    // Reading through commitTemplate shows that the reader and the writer expand `~` to the same
    // file.
    const auto read = git::config::commitTemplate(*module);
    ASSERT_TRUE(read.ok()) << describe(read);
    EXPECT_EQ(read.value().second, "new\n");
    // This file lies in the home directory, outside the repository, so the test removes it itself.
    QFile::remove(home);
}
