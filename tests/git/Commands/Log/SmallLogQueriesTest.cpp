/*
 * Covers small queries that each need only a few git calls: the newest change of a file, first and
 * last commit dates, tracked files, the number of uncommitted files, git's version and the lookup
 * of submodules by path. Most tests prepare a repository with plain git commands and compare the
 * answer with ids or numbers known from that preparation. They also check how a query reports that
 * there is nothing to find or that git can't be run.
 */
#include "Git/Commands/GitVersion.h"
#include "Git/Commands/Log/Log.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositorySettings.h"
#include "Git/Repository/SubmoduleStorage.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace krel;

using namespace krel::test;

TEST(SmallLogQueries, FileHistoryShaFollowsRenamesFromTheGivenCommit)
{
    TestRepo repo;
    const std::string created = repo.commit("create", {{"old.txt", "one\ntwo\nthree\nfour\n"}});
    const std::string edited = repo.commit("edit", {{"old.txt", "one\ntwo\nthree\nfour\nfive\n"}});
    repo.git({"mv", "old.txt", "new name.txt"});
    const std::string renamed = repo.commit("rename");
    repo.commit("other", {{"other.txt", "x\n"}});
    const auto module = moduleOf(repo);

    // The newest commit only adds other.txt, so the answer must be the rename before it and not
    // simply HEAD.
    const auto fromHead = git::log::newestChange(*module, "new name.txt");
    ASSERT_TRUE(fromHead.ok());
    EXPECT_EQ(fromHead.value().hexString().toStdString(), renamed);
    const auto fromEdit = git::log::newestChange(*module, "old.txt", Sha::fromString(qs(edited)));
    ASSERT_TRUE(fromEdit.ok());
    EXPECT_EQ(fromEdit.value().hexString().toStdString(), edited);

    // other.txt is added three commits after the given one, so from there it has no history and
    // the answer is notFound.
    const auto untouched = git::log::newestChange(*module, "other.txt", Sha::fromString(qs(created)));
    ASSERT_FALSE(untouched.ok());
    EXPECT_EQ(untouched.error().kind, krel::ResultError::Kind::notFound);
    // A path that reads as an option is still a path.
    const auto option = git::log::newestChange(*module, "--all");
    ASSERT_FALSE(option.ok());
    EXPECT_EQ(option.error().kind, krel::ResultError::Kind::notFound);
}

TEST(SmallLogQueries, CommitDatesOfHistoryWithTwoRoots)
{
    TestRepo empty;
    EXPECT_FALSE(git::log::firstCommitDate(*moduleOf(empty)));
    EXPECT_FALSE(git::log::lastCommitDate(*moduleOf(empty)));

    TestRepo repo;
    repo.git({"commit", "-q", "--allow-empty", "-m", "root 1", "--date=@1500000000 +0000"});
    // An orphan branch starts a second history without a parent, and the merge below joins the
    // two. The first commit's date is therefore the older of two root commits.
    repo.git({"checkout", "-q", "--orphan", "other"});
    repo.git({"commit", "-q", "--allow-empty", "-m", "root 2", "--date=@1600000000 +0000"});
    repo.git({"checkout", "-q", "main"});
    repo.git({"merge", "-q", "--allow-unrelated-histories", "-m", "join", "other"});
    repo.git({"commit", "-q", "--allow-empty", "-m", "last", "--date=@1650000000 +0200"});
    const auto module = moduleOf(repo);
    EXPECT_EQ(git::log::firstCommitDate(*module), QDateTime::fromSecsSinceEpoch(1500000000));
    // QDateTime compares instants, so the +0200 given to the commit doesn't affect the result.
    EXPECT_EQ(git::log::lastCommitDate(*module), QDateTime::fromSecsSinceEpoch(1650000000));
}

TEST(SmallLogQueries, TrackedFilesComeUnquoted)
{
    TestRepo repo;
    // By default git prints names with non-ASCII letters, tabs or quotes in quoted and escaped
    // form. The expected list has them as they are on disk.
    repo.commit("files", {{"plain.txt", "a"}, {"dir/ünïcödé.txt", "b"}, {"tab\tand \"quote\".txt", "c"}});
    repo.write("untracked.txt", "u");
    const auto files = git::workingDirectory::trackedFiles(*moduleOf(repo));
    ASSERT_TRUE(files.ok());
    EXPECT_EQ(files.value(), (QStringList{"dir/ünïcödé.txt", "plain.txt", "tab\tand \"quote\".txt"}));

    // The git directory exists but the working directory doesn't. The call must fail and not
    // return an empty list.
    const auto module = std::make_shared<GitModule>(qs(repo.file("missing")), qs(repo.gitDir()));
    EXPECT_FALSE(git::workingDirectory::trackedFiles(*module).ok());
}

TEST(SmallLogQueries, UncommittedFilesCountCountsEachFileOnce)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}, {"b.txt", "b\nb\nb\n"}, {"c.txt", "c\n"}});
    const auto module = moduleOf(repo);
    EXPECT_EQ(git::status::uncommittedFilesCount(*module), 0);
    repo.write("a.txt", "changed\n");
    repo.write("new/one.txt", "u\n");
    repo.write("new/two.txt", "u\n");
    // The changed a.txt and two untracked files make three: the files in the new folder count one
    // by one, not the folder once.
    EXPECT_EQ(git::status::uncommittedFilesCount(*module), 3);
    repo.git({"mv", "b.txt", "renamed b.txt"});
    repo.git({"add", "c.txt"});
    repo.write("c.txt", "staged and changed\n");
    // The rename adds one, not a deletion and an addition, and c.txt adds one more: 3 + 1 + 1 = 5.
    EXPECT_EQ(git::status::uncommittedFilesCount(*module), 5);
    module->settings().modify([](RepositorySettings::Values& values) { values.hideUntrackedFiles = true; });
    // Hiding untracked files takes away the two in the new folder: 5 - 2 = 3.
    EXPECT_EQ(git::status::uncommittedFilesCount(*module), 3);

    const auto missing = std::make_shared<GitModule>(qs(repo.file("missing")), qs(repo.gitDir()));
    // No value at all, which is different from a count of 0 for a clean working directory.
    EXPECT_FALSE(git::status::uncommittedFilesCount(*missing));
}

TEST(SmallLogQueries, GitVersionOfAnInstallation)
{
    TempDir dir;
    // Writes a shell script that prints the given text whatever its arguments are, and makes it
    // executable. The text stands between single quotes in the script, so it must not contain one
    // itself.
    const auto fakeGit = [&](const std::string& name, const std::string& output) {
        const std::string path = dir.file(name);
        writeFile(path, "#!/bin/sh\nprintf '%s' '" + output + "'\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return krel::GitInstance::custom(qs(path));
    };
    const auto real = git::version::read(krel::GitInstance::system());
    ASSERT_TRUE(real.ok()) << real.error().description().toStdString();
    // The value is git's line without the "git version " prefix and the line break, so adding both
    // back must give exactly what the program prints.
    EXPECT_EQ(("git version " + real.value() + "\n").toStdString(), runProgram({"/usr/bin/git", "version"}, dir.path()).out);

    const auto noted = git::version::read(fakeGit("noted", "git version 2.39.5 (Apple Git-154)\n"));
    ASSERT_TRUE(noted.ok());
    // What follows the number is kept as part of the version.
    EXPECT_EQ(noted.value(), "2.39.5 (Apple Git-154)");
    const auto unreadable = git::version::read(fakeGit("odd", "hello\n"));
    ASSERT_FALSE(unreadable.ok());
    EXPECT_EQ(unreadable.error().kind, krel::ResultError::Kind::parseError);
    EXPECT_EQ(unreadable.error().text, "Cannot parse git instance version: hello\n");
    EXPECT_FALSE(git::version::read(krel::GitInstance::custom(qs(dir.file("none")))).ok());
}

TEST(SmallLogQueries, SubmodulesWithPathsFollowTheGivenOrder)
{
    const SubmoduleStorage storage{{{"a", true}, {"b", false}, {"c", true}}, std::nullopt};
    // The result follows the request and not the storage: "x" is unknown and dropped, and "b"
    // appears twice because it was asked for twice.
    EXPECT_EQ(storage.submodulesWithPaths({"b", "x", "a", "b"}),
              (std::vector<Submodule>{{"b", false}, {"a", true}, {"b", false}}));
}
