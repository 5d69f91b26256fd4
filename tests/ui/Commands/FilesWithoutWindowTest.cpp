/*
 * Resolves one conflicted file to each side in turn, through a host built from nothing but a
 * repository path, and compares the staged content with the blob on that side's branch.
 */
#include "ui/Commands/DocumentSheetHost.h"

#include "Commands/Files/ResolveConflictWithExistingVersion.h"
#include "support/TestRepo.h"
#include "ui/UiApplication.h"

#include <gtest/gtest.h>

namespace krel::test {
namespace {

// Taking one side of a conflict needs the tab's document, not a window; git says what was resolved.
TEST(FilesWithoutWindowTest, ResolvingWithASideRunsOnTheDocumentAlone)
{
    for (const auto version : {UnmergedFileVersionType::local, UnmergedFileVersionType::remote}) {
        SCOPED_TRACE(int(version));
        TestRepo repo;
        repo.mergeConflicting("f.txt", "base\n", "ours\n", "theirs\n");
        DocumentSheetHost host(QString::fromStdString(repo.path()));
        // The expected text comes from git's own blobs: HEAD is the branch merged into, feature
        // the one merged in.
        const std::string expected = repo.git({"show", version == UnmergedFileVersionType::local ? "HEAD:f.txt" : "feature:f.txt"});

        ResolveConflictWithExistingVersion::execute(
            host, {ChangedFile(std::nullopt, "f.txt", ChangedFile::Status::unmerged, ChangedFile::Status::unmerged, false)},
            version, QStringLiteral("side"));
        // No unmerged path is left once the index has a single entry for the file, which is what
        // ":f.txt" reads.
        ASSERT_TRUE(waitFor([&] { return repo.lines({"diff", "--name-only", "--diff-filter=U"}).empty(); }));
        EXPECT_EQ(repo.git({"show", ":f.txt"}), expected);
        ASSERT_TRUE(host.waitForJobs());
        EXPECT_TRUE(host.errors.empty());
    }
}

} // namespace
} // namespace krel::test
