/*
 * Runs the stash commands from a repository tab in a window and compares what git reports before
 * and after. The fixture prepares a work tree with one changed tracked file and one untracked
 * file, so the tests can tell a snapshot, which keeps the work tree, from a stash, which empties
 * it. Commands run as jobs: a test waits for them before it reads the repository, and counts error
 * sheets to show that nothing was reported as failed.
 */
#include "CommandsTestSupport.h"

#include "Commands/CommandSupport.h"
#include "Commands/Stash/ApplyStash.h"
#include "Commands/Stash/SaveSnapshot.h"
#include "Commands/Stash/SaveStash.h"
#include "Jobs/JobQueue.h"

namespace krel::test {
namespace {

class StashCommandsTest : public CommandsTest {
protected:
    // A changed file and a new one, open in a tab.
    RepositoryController* openWithChanges(TestRepo& repo)
    {
        repo.commitFile("a.txt", "one\n", "first");
        repo.write("a.txt", "changed\n");
        repo.write("new.txt", "new\n");
        return openTab(repo);
    }
};

TEST_F(StashCommandsTest, SnapshotKeepsTheWorkTreeAndApplyBringsItBack)
{
    TestRepo repo;
    RepositoryController* controller = openWithChanges(repo);
    ASSERT_TRUE(controller);

    SaveSnapshot::execute(CommandSupport::hostOf(controller), true);
    // Looked up before any waiting, so the job must already be running under this title when
    // execute returns.
    EXPECT_TRUE(controller->document()->jobQueue()->runningJob(QStringLiteral("Stash snapshot")));
    ASSERT_TRUE(waitForJobs(controller));
    const auto stashes = repo.lines({"stash", "list", "--format=%s"});
    ASSERT_EQ(stashes.size(), 1u);
    EXPECT_NE(stashes.front().find("Snapshot on 'main'"), std::string::npos) << stashes.front();
    // The work tree keeps its changes; new files were staged to go into the snapshot.
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "changed\n");
    EXPECT_EQ(repo.lines({"status", "--porcelain"}), (std::vector<std::string>{" M a.txt", "A  new.txt"}));
    ASSERT_TRUE(controller->document()->repositoryData()->stashes);

    // Both changes are removed so that only the stash can bring them back. This happens behind the
    // tab's back, hence the explicit refresh before its stash list is read.
    repo.git({"reset", "-q", "--hard"});
    repo.remove("new.txt");
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    const auto& stashList = controller->document()->repositoryData()->stashes->items();
    ASSERT_EQ(stashList.size(), 1u);
    ApplyStash::execute(CommandSupport::hostOf(controller), stashList.front(), true);
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(repo.lines({"status", "--porcelain"}), (std::vector<std::string>{" M a.txt", "A  new.txt"}));
    // Applying keeps the entry, unlike a pop, so the list still holds one.
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%s"}).size(), 1u);
    EXPECT_EQ(errorSheetCount(controller), 0);
}

TEST_F(StashCommandsTest, DirectStashTakesUntrackedFilesAndNothingToStashIsNoFailure)
{
    TestRepo repo;
    RepositoryController* controller = openWithChanges(repo);
    ASSERT_TRUE(controller);
    SaveStash::execute(CommandSupport::hostOf(controller), true);
    EXPECT_TRUE(controller->document()->jobQueue()->runningJob(QStringLiteral("Stash local changes")));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_TRUE(repo.lines({"status", "--porcelain"}).empty());
    EXPECT_EQ(repo.lines({"stash", "list"}).size(), 1u);

    // The work tree is clean now: the second run adds no entry, the count stays at 1, and no error
    // sheet opens.
    SaveStash::execute(CommandSupport::hostOf(controller), true);
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(repo.lines({"stash", "list"}).size(), 1u);
    EXPECT_EQ(errorSheetCount(controller), 0);
}

} // namespace
} // namespace krel::test
