/*
 * Asks for the size of a blob by revision and path, by object id and as a work tree file, and
 * checks which absences count as "no size" and which as errors. An empty optional inside a
 * successful result means there is nothing to measure.
 */
#include "Git/Commands/Blob/Blob.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using namespace BlobSizeSource;

TEST(BlobSize, OfTreeFilesObjectsAndWorkTreeFiles)
{
    TestRepo repo;
    repo.commit("first", { { "dir/f.txt", "12345\n" } });
    // Left uncommitted, so the sources must differ: 6 bytes in the commit, 24 on disk.
    repo.write("dir/f.txt", "longer in the work tree\n");
    const auto module = moduleOf(repo);
    const auto blob = shaOf(repo, "HEAD:dir/f.txt");

    struct Case {
        Source source;
        std::optional<qint64> size;
    } cases[] = {
        { RevisionPath { "HEAD", "dir/f.txt" }, 6 },
        { Object { blob }, 6 },
        { Object { Sha {} }, std::nullopt },
        { WorkingDirectoryFile { "dir/f.txt" }, 24 },
        { WorkingDirectoryFile { "dir/missing.txt" }, std::nullopt },
    };
    for (const auto& c : cases) {
        const auto size = git::blob::size(*module, c.source);
        ASSERT_TRUE(size.ok()) << size.error().description().toStdString();
        EXPECT_EQ(size.value(), c.size);
    }
    // No git runs for the missing side of a diff, so a module without a work tree answers too.
    const GitModule nowhere("/nonexistent/krel", "/nonexistent/krel/.git");
    const auto zero = git::blob::size(nowhere, Object { Sha {} });
    ASSERT_TRUE(zero.ok());
    EXPECT_FALSE(zero.value());

    // A path missing from a revision is an error from git, whereas the missing work tree file
    // above succeeds without a size.
    const auto missing = git::blob::size(*module, RevisionPath { "HEAD", "dir/missing.txt" });
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, krel::ResultError::Kind::gitUnknownError);
}
