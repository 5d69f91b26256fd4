/*
 * Checks the two ways of writing stored file versions to folders outside the repository.
 * restoreFile puts one version, from a commit or from the index, below a given folder and returns
 * the path written. exportForExternalDiff prepares an older and a newer path for a comparison, in
 * folders named after the versions. The tests give each version its own text, so the content read
 * back tells which one was taken.
 */
#include "Git/Commands/Revision/Files/ExternalDiffExport.h"
#include "Git/Commands/Revision/Files/RestoreFile.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

using namespace krel;

using namespace krel::test;
using Status = ChangedFile::Status;

namespace {

// Returns a marker text for a file that cannot be opened, so a failed comparison shows the cause
// instead of an empty string.
std::string contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(missing)");
}

} // namespace

TEST(RestoreFile, WritesAVersionOutsideAndLeavesTheRepositoryAlone)
{
    TestRepo repo;
    const std::string first = repo.commit("first", {{"dir/file \u00e9.txt", "one\n"}});
    repo.commit("second", {{"dir/file \u00e9.txt", "two\n"}});
    // After these steps the path has four versions: "one" and "two" in commits, "staged" in the
    // index and "working" on disk.
    repo.write("dir/file \u00e9.txt", "staged\n");
    repo.git({"add", "-A"});
    repo.write("dir/file \u00e9.txt", "working\n");
    TempDir out;
    const auto module = moduleOf(repo);
    const QString path = QStringLiteral("dir/file \u00e9.txt");

    const auto atRevision = git::revisions::restoreFile(*module, QString::fromStdString(first), path,
                                                           QString::fromStdString(out.file("old")), newMonitor());
    ASSERT_TRUE(atRevision.ok()) << atRevision.error().description().toStdString();
    // The path inside the repository is kept below the target folder, here old/dir/..., so files
    // of the same name in different folders cannot collide.
    EXPECT_EQ(atRevision.value(), QString::fromStdString(out.file("old/dir/file \u00e9.txt")));
    EXPECT_EQ(contents(atRevision.value()), "one\n");

    // Without a revision argument the version comes from the index, not from HEAD or the disk.
    const auto staged =
        git::revisions::restoreFile(*module, path, QString::fromStdString(out.file("staged")), newMonitor());
    ASSERT_TRUE(staged.ok());
    EXPECT_EQ(contents(staged.value()), "staged\n");
    // Still staged and modified as before, so neither restore touched index or work tree. Git
    // prints é as the octal escapes of its two UTF-8 bytes.
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "MM \"dir/file \\303\\251.txt\"\n");
}

TEST(RestoreFile, AMissingRevisionFails)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "a\n"}});
    TempDir out;
    const auto monitor = newMonitor();
    const auto result = git::revisions::restoreFile(*moduleOf(repo), QStringLiteral("0123456789"),
                                                       QStringLiteral("a.txt"), QString::fromStdString(out.path()),
                                                       monitor);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, krel::ResultError::Kind::gitUnknownError);
    // The monitor's output must name the git command even when it fails.
    EXPECT_TRUE(monitor->output().contains(QStringLiteral("restore")));
}

TEST(ExternalDiffExport, VersionsLandInFoldersNamedAfterThem)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "a1\n"}, {"old.txt", "same\n"}});
    const std::string second = repo.commit("second", {{"a.txt", "a2\n"}});
    // The rename is staged while the edit of a.txt below is not, which gives the last two exports
    // one staged and one unstaged change.
    repo.git({"mv", "old.txt", "new.txt"});
    repo.write("a.txt", "a3\n");
    const auto module = moduleOf(repo);
    const QString id = QString::fromStdString(second);

    const auto commit = git::revisions::exportForExternalDiff(
        newMonitor(), {ExternalDiffTarget::Kind::revision, statusEntry("a.txt", Status::modified, Status::none), id},
        *module);
    ASSERT_TRUE(commit);
    // The parent's folder is the short id with "~" appended, so the two sides stay apart and can
    // be told by their paths.
    EXPECT_TRUE(commit->older.endsWith("/krel/" + id.left(7) + "~/a.txt"));
    EXPECT_TRUE(commit->newer.endsWith("/krel/" + id.left(7) + "/a.txt"));
    EXPECT_EQ(contents(commit->older), "a1\n");
    EXPECT_EQ(contents(commit->newer), "a2\n");
    // Each comparison gets a folder of its own that only we may enter.
    const auto again = git::revisions::exportForExternalDiff(
        newMonitor(), {ExternalDiffTarget::Kind::revision, statusEntry("a.txt", Status::modified, Status::none), id},
        *module);
    ASSERT_TRUE(again);
    EXPECT_NE(again->older, commit->older);
    // Everything before "/krel/" is the folder made for this one comparison, and its permissions
    // cover all that lies below.
    const QString root = commit->older.left(commit->older.indexOf("/krel/"));
    EXPECT_EQ(QFileInfo(root).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), QFile::Permissions());

    const auto rename = git::revisions::exportForExternalDiff(
        newMonitor(),
        {ExternalDiffTarget::Kind::workingDirectory, statusEntry("new.txt", Status::renamed, Status::none, "old.txt")},
        *module);
    ASSERT_TRUE(rename);
    // A staged change compares HEAD with the index, and the older side uses the path from before
    // the rename.
    EXPECT_TRUE(rename->older.endsWith("/krel/HEAD/old.txt"));
    EXPECT_TRUE(rename->newer.endsWith("/krel/staged/new.txt"));
    EXPECT_EQ(contents(rename->newer), "same\n");

    const auto unstaged = git::revisions::exportForExternalDiff(
        newMonitor(), {ExternalDiffTarget::Kind::workingDirectory, statusEntry("a.txt", Status::none, Status::modified)},
        *module);
    ASSERT_TRUE(unstaged);
    // For an unstaged change the older side is the index. a.txt was not staged after the second
    // commit, so that is "a2".
    EXPECT_EQ(contents(unstaged->older), "a2\n");
    EXPECT_EQ(unstaged->newer, module->path() + "/a.txt"); // the working tree's own file
    EXPECT_EQ(contents(unstaged->newer), "a3\n");
}
