/*
 * Reads file contents by revision and path, by object id and from the work tree. The first test
 * takes git's own listing of a revision and compares the bytes with cat-file; the second covers
 * absent, empty, binary and unreadable sources. A successful result without a value means there is
 * no file, which differs from a file with no bytes.
 */
#include "Git/Commands/Revision/Files/BlobBytes.h"
#include "git/Support/HistoryFixture.h"
#include "git/Support/QueryHelpers.h"
#include "support/ShaText.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace krel;

using namespace krel::test;

TEST(Blob, EveryFileOfARevisionAgreesWithCatFile)
{
    HistoryFixture fixture;
    const auto module = moduleOf(fixture.repo);
    // With -z the records end in a NUL and paths come unquoted, so unusual file names can be used
    // as they are.
    const std::string output = fixture.repo.git({"ls-tree", "-r", "-z", "HEAD~1"});
    size_t start = 0;
    int files = 0;
    for (size_t end; (end = output.find('\0', start)) != std::string::npos; start = end + 1) {
        const std::string record = output.substr(start, end - start);
        // A recursive listing can also hold submodules, which are commits and have no blob to
        // read.
        if (record.find(" blob ") == std::string::npos)
            continue;
        const std::string path = record.substr(record.find('\t') + 1);
        // A record reads "100644 blob <id>", a tab, then the path. The tab is at index 52 there,
        // so the 40 digits of the id start at 12.
        const std::string id = record.substr(record.find('\t') - 40, 40);
        const std::string expected = fixture.repo.git({"cat-file", "blob", id});
        const auto byPath = git::revisions::blobBytes(*module, git::revisions::BlobAtRevision{"HEAD~1", qs(path)});
        ASSERT_TRUE(byPath.ok()) << path;
        EXPECT_EQ(byPath.value()->toStdString(), expected) << path;
        const auto byId = git::revisions::blobBytes(*module, git::revisions::BlobObject{sha(id)});
        ASSERT_TRUE(byId.ok());
        EXPECT_EQ(byId.value()->toStdString(), expected);
        ++files;
    }
    // Keeps the test from passing without having compared anything, should the listing come back
    // short.
    EXPECT_GT(files, 5);
}

TEST(Blob, MissingFilesAndErrors)
{
    TestRepo repo;
    repo.commit("one", {{"f.txt", "f\n"}});
    const auto module = moduleOf(repo);
    // The zero id starts no git: it even works without a repository.
    const GitModule nowhere("/nonexistent", "/nonexistent/.git");
    const auto zero = git::revisions::blobBytes(nowhere, git::revisions::BlobObject{Sha()});
    ASSERT_TRUE(zero.ok());
    EXPECT_FALSE(zero.value());

    const auto absent = git::revisions::blobBytes(*module, git::revisions::BlobInWorkTree{"absent.txt"});
    ASSERT_TRUE(absent.ok());
    EXPECT_FALSE(absent.value());
    repo.write("empty.txt", "");
    const auto empty = git::revisions::blobBytes(*module, git::revisions::BlobInWorkTree{"empty.txt"});
    // An empty file must give a value that holds zero bytes, unlike the absent file above.
    ASSERT_TRUE(empty.ok() && empty.value());
    EXPECT_TRUE(empty.value()->isEmpty());
    // The explicit length of 5 is needed because a plain literal would end at the NUL. The NUL,
    // the non-UTF-8 byte and the CRLF must all come back unchanged.
    repo.write("bytes.bin", std::string("a\0\xff\r\n", 5));
    EXPECT_EQ(*git::revisions::blobBytes(*module, git::revisions::BlobInWorkTree{"bytes.bin"}).value(), QByteArray("a\0\xff\r\n", 5));

    // A directory exists but cannot be read as a file, so it is an error and not an absent value.
    std::filesystem::create_directory(repo.file("folder"));
    const auto folder = git::revisions::blobBytes(*module, git::revisions::BlobInWorkTree{"folder"});
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().kind, krel::ResultError::Kind::generic);

    const auto missingPath = git::revisions::blobBytes(*module, git::revisions::BlobAtRevision{"HEAD", "nothing.txt"});
    ASSERT_FALSE(missingPath.ok());
    EXPECT_EQ(missingPath.error().kind, krel::ResultError::Kind::gitUnknownError);
    // The error keeps git's own message, which names the path.
    EXPECT_NE(missingPath.error().stderrText.indexOf("nothing.txt"), -1);
}
