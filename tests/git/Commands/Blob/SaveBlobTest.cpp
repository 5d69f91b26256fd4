/*
 * Saves single files from real commits into a temporary folder and reads them back from disk. The
 * first test runs its saves in a fixed order, since each free name depends on the files already in
 * the folder. The second covers a path the commit lacks and a destination that does not exist, and
 * ends by checking that the folder is still empty.
 */
#include "Git/Commands/Blob/Blob.h"
#include "git/Support/QueryHelpers.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <filesystem>

using namespace krel;
using namespace krel::test;

namespace saveblob {

// Returns a marker instead of empty bytes when the file cannot be opened, so a failed open cannot
// pass for an empty file.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace saveblob

using namespace saveblob;

TEST(SaveBlob, WritesTheStoredBytesAndNeverReplacesAFile)
{
    TestRepo repo;
    // A checkout would turn these line ends into CRLF, so reading back plain \n later shows that
    // the attribute was not applied.
    repo.write(".gitattributes", "*.txt text eol=crlf\n");
    const std::string first = repo.commit("first", { { "deep/er/notes.txt", "one\ntwo\n" }, { ".hidden", "h\n" } });
    const std::string second = repo.commit("second", { { "deep/er/notes.txt", "three\n" } });
    const auto module = moduleOf(repo);
    TempDir target;
    const QString folder = QString::fromStdString(target.path());
    // Takes the plain name before the first save, which therefore has to move on to "notes 2.txt".
    writeFile(target.file("notes.txt"), "the user's own file\n");

    // Unfiltered bytes, as stored.
    const auto saved = git::blob::saveToFolder(*module, shaOf(repo, first), "deep/er/notes.txt", folder);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, QDir(folder).filePath("notes 2.txt"));
    EXPECT_EQ(contentOf(*saved), "one\ntwo\n");
    EXPECT_EQ(contentOf(QDir(folder).filePath("notes.txt")), "the user's own file\n");
    const auto again = git::blob::saveToFolder(*module, shaOf(repo, second), "deep/er/notes.txt", folder);
    EXPECT_EQ(again, QDir(folder).filePath("notes 3.txt"));
    EXPECT_EQ(contentOf(*again), "three\n");
    EXPECT_EQ(
        git::blob::saveToFolder(*module, shaOf(repo, first), ".hidden", folder), QDir(folder).filePath(".hidden"));
    // The leading dot starts no extension, so the number goes after the whole name.
    EXPECT_EQ(git::blob::saveToFolder(*module, shaOf(repo, first), ".hidden", folder),
        QDir(folder).filePath(".hidden 2"));

    // Without a destination: a private temporary folder, the name alone.
    const auto temporary = git::blob::saveToFolder(*module, shaOf(repo, first), "deep/er/notes.txt", std::nullopt);
    ASSERT_TRUE(temporary);
    EXPECT_EQ(QFileInfo(*temporary).fileName(), "notes.txt");
    // Checks the folder, not the file: neither group nor others may read it.
    EXPECT_EQ(QFileInfo(QFileInfo(*temporary).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    EXPECT_EQ(contentOf(*temporary), "one\ntwo\n");
    QFile::remove(*temporary);
}

TEST(SaveBlob, FailuresLeaveNothingBehind)
{
    TestRepo repo;
    const std::string commit = repo.commit("first", { { "f.txt", "f\n" } });
    const auto module = moduleOf(repo);
    TempDir target;
    const QString folder = QString::fromStdString(target.path());
    {
        // A path the commit lacks gives no result and no error entry. The block ends this capture
        // before the next one starts.
        LogCapture log(krel::LogLevel::Error);
        EXPECT_FALSE(git::blob::saveToFolder(*module, shaOf(repo, commit), "missing.txt", folder));
        EXPECT_TRUE(log.messages().isEmpty());
    }
    LogCapture log(krel::LogLevel::Error);
    EXPECT_FALSE(git::blob::saveToFolder(*module, shaOf(repo, commit), "f.txt", folder + "/no/such/folder"));
    EXPECT_FALSE(log.messages().isEmpty());
    EXPECT_TRUE(std::filesystem::is_empty(target.path()));
}
