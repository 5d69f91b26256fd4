/*
 * Drives the stash commands against a host that carries a repository's document but no window, and
 * judges them by git's own status, the document's stash list and the errors the host collected.
 * Both tests work on a real repository and wait for the host's jobs after starting a command,
 * since the results are only there once those have ended.
 */
#include "ui/Commands/DocumentSheetHost.h"

#include "Commands/Stash/ApplyStash.h"
#include "Commands/Stash/SaveStash.h"
#include "support/TestRepo.h"
#include "ui/UiApplication.h"

#include <gtest/gtest.h>

namespace krel::test {
namespace {

// The stash commands need a repository's document and a job queue, not a window.
TEST(StashWithoutWindowTest, StashAndApplyRunOnTheDocumentAlone)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    repo.write("a.txt", "changed\n");
    DocumentSheetHost host(QString::fromStdString(repo.path()));

    SaveStash::execute(host, true);
    ASSERT_TRUE(host.waitForJobs());
    EXPECT_TRUE(repo.lines({"status", "--porcelain"}).empty());
    // The stash is taken from the document, not from git, so saving must also have renewed the
    // document's list by the time the jobs are done.
    ASSERT_TRUE(host.repositoryDocument()->repositoryData()->stashes);
    const auto& stashes = host.repositoryDocument()->repositoryData()->stashes->items();
    ASSERT_EQ(stashes.size(), 1u);

    ApplyStash::execute(host, stashes.front(), true);
    ASSERT_TRUE(host.waitForJobs());
    EXPECT_EQ(repo.lines({"status", "--porcelain"}), (std::vector<std::string>{" M a.txt"}));
    EXPECT_TRUE(host.errors.empty());
}

// A failure reaches the tab's error display and leaves the repository as it was.
TEST(StashWithoutWindowTest, NothingToApplyIsShownAsAFailure)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    repo.write("a.txt", "changed\n");
    DocumentSheetHost host(QString::fromStdString(repo.path()));
    SaveStash::execute(host, true);
    ASSERT_TRUE(host.waitForJobs());
    const auto stash = host.repositoryDocument()->repositoryData()->stashes->items().front();
    // The same file is edited again after stashing; git refuses to apply a stash over an
    // uncommitted change to a file it touches.
    repo.write("a.txt", "in the way\n");

    ApplyStash::execute(host, stash, true);
    ASSERT_TRUE(host.waitForJobs());
    EXPECT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "in the way\n");
}

} // namespace
} // namespace krel::test
