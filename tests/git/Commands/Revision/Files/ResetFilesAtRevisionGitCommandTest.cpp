/*
 * Runs resetFiles against real repositories and reads the outcome back through git status, the
 * index and the disk. The first test takes chosen files back to an older commit, including one
 * that did not exist there; the second passes revisions that must be refused and checks that
 * nothing changed.
 */
#include "Git/Commands/Revision/Files/ResetFilesAtRevision.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace krel;

using namespace krel::test;
using krel::ResultError;
using Status = ChangedFile::Status;

TEST(ResetFilesAtRevision, FilesTakeTheirStateAtTheRevisionAndNewerFilesGo)
{
    TestRepo repo;
    const std::string first = repo.commit("first", {{"a.txt", "a1\n"}, {"*", "star1\n"}, {"b.txt", "b1\n"}});
    repo.commit("second", {{"a.txt", "a2\n"}, {"*", "star2\n"}, {"b.txt", "b2\n"}, {"later.txt", "l\n"}});
    // An uncommitted edit on top, which the reset has to overwrite as well.
    repo.write("a.txt", "a3 uncommitted\n");
    const std::vector<ChangedFile> files{statusEntry("a.txt", Status::modified, Status::none),
                                         statusEntry("*", Status::modified, Status::none),
                                         statusEntry("later.txt", Status::added, Status::none)};
    const auto result = git::revisions::resetFiles(*moduleOf(repo), files, QString::fromStdString(first));

    // The blank second status column means that the work tree agrees with the index, so both were
    // reset. later.txt is absent from the first commit and is therefore staged as deleted and gone
    // from disk.
    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    // "*" named only itself: b.txt keeps its newer version.
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "M  *\nM  a.txt\nD  later.txt\n");
    EXPECT_EQ(repo.git({"show", ":a.txt"}), "a1\n");
    EXPECT_FALSE(std::filesystem::exists(repo.file("later.txt")));
}

TEST(ResetFilesAtRevision, ARefusedRevisionStopsTheCommand)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "a\n"}});
    const auto module = moduleOf(repo);
    const std::vector<ChangedFile> files{statusEntry("a.txt", Status::modified, Status::none)};
    // "--hard" must be treated as a revision name that does not resolve; read as an option it
    // could succeed and reset something else.
    for (const char* revision : {"no-such-revision", "--hard"}) {
        const auto result = git::revisions::resetFiles(*module, files, QString::fromLatin1(revision));
        ASSERT_FALSE(result.ok()) << revision;
        EXPECT_NE(result.error().kind, ResultError::Kind::unknown);
    }
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "");
}
