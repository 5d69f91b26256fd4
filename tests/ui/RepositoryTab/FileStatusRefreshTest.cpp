/*
 * Checks the refresh of the status of a few named files: the answer for those paths is merged into
 * the list the tab already holds. The tab tests run the command on a real repository and wait for
 * the document's signal, covering failure, late answers and overlapping requests. The merge tests
 * pass hand-made lists straight to mergeChangedFiles() and need no repository. Expected lines such
 * as "M  a" put the work tree's status in the first column and the index's in the second, the
 * reverse of git's short format.
 */
#include "TabTestSupport.h"

#include "RepositoryTab/RefreshFileStatusCommand.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Jobs/JobMonitor.h"
#include "Jobs/JobQueue.h"

#include <QSignalSpy>

namespace krel::test {
namespace {

using FileStatus = ChangedFile::Status;

// Takes the index status before the work tree status, so (none, modified) is an unstaged edit,
// written "M  a", and (modified, none) a staged one, written " M a".
ChangedFile file(const char* path, FileStatus index, FileStatus workTree)
{
    return ChangedFile(std::nullopt, QString::fromLatin1(path), index, workTree, false);
}

class FileStatusRefreshTest : public TabTest {
protected:
    // Refreshes `paths` and waits for the merged status.
    void refreshFiles(RepositoryController* controller, const QStringList& paths)
    {
        // Made before the command runs, so the update cannot slip past it.
        QSignalSpy updated(controller->document(), &RepositoryDocument::repositoryStatusUpdated);
        RefreshFileStatusCommand::execute(controller->document(), paths);
        ASSERT_TRUE(waitFor([&] { return updated.count() > 0; }));
    }
};

TEST_F(FileStatusRefreshTest, MergesAsAFullStatusWould)
{
    TestRepo repo;
    repo.commit("base", {{"keep.txt", "k\n"}, {"staged.txt", "s\n"}, {"both.txt", "b\n"}, {"gone.txt", "g\n"},
                         {"dir/inner.txt", "i\n"}});
    // This edit is never asked for below, so its entry has to be carried over from the status read
    // when the tab opened.
    repo.write("keep.txt", "unrequested edit\n");
    repo.write("gone.txt", "edited, then discarded\n");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ASSERT_EQ(controller->document()->repositoryStatus()->changedFilesCount, 2);

    repo.write("staged.txt", "staged\n");
    repo.git({"add", "staged.txt"});
    repo.write("both.txt", "staged\n");
    repo.git({"add", "both.txt"});
    repo.write("both.txt", "and edited again\n");
    // Makes a listed file clean again. It is requested but absent from git's answer, so the merge
    // must remove its entry.
    repo.git({"checkout", "--", "gone.txt"});
    repo.write("fresh.txt", "untracked\n");
    refreshFiles(controller, {"staged.txt", "both.txt", "gone.txt", "fresh.txt"});

    EXPECT_EQ(lines(controller->document()->repositoryStatus()->changedFiles), gitStatusLines(repo));
    // both.txt is staged and changed in the work tree: two entries, one path.
    EXPECT_EQ(controller->document()->repositoryStatus()->changedFilesCount, 4);
}

TEST_F(FileStatusRefreshTest, NothingToAskStartsNoJob)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // An empty list must stop here, because "git status" without any path reports on the whole
    // repository. The job is looked up by its title right after the call, so the text has to match
    // the one the command uses.
    RefreshFileStatusCommand::execute(controller->document(), {});
    EXPECT_FALSE(controller->document()->jobQueue()->runningJob(QStringLiteral("Refresh changed files")));
}

TEST_F(FileStatusRefreshTest, AFailureShowsTheErrorAndReadsTheWholeStatus)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // Damaged only after the tab has opened, so its first status succeeds and the refresh is what
    // fails.
    repo.write(".git/index", "not an index");
    RefreshFileStatusCommand::execute(controller->document(), {"a.txt"});
    KrelWindowController* tab = tabOf(controller);
    ASSERT_TRUE(waitFor([tab] { return tab->visibleSheet() != nullptr; }));
    EXPECT_TRUE(controller->document()->invalidatedSubdomains.contains(Subdomain{Subdomain::repositoryStatus, Subdomain::changedFiles}));
}

// An answer read before the whole status the tab shows now must not replace it.
TEST_F(FileStatusRefreshTest, ALateAnswerNeverOverwritesANewerFullStatus)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    repo.write("a.txt", "edited\n");

    RefreshFileStatusCommand::execute(controller->document(), {"a.txt"});
    // The job has started, but no event loop has run since, so its answer is still to be handled.
    // The status applied here takes its stamp after the job began and therefore counts as newer.
    auto newer = std::make_shared<RepositoryStatus>();
    // Names a file the repository does not have, so any merge of the late answer, which is about
    // a.txt, would show.
    newer->changedFiles.push_back(file("other.txt", FileStatus::none, FileStatus::modified));
    newer->changedFilesCount = 1;
    controller->document()->applyFullStatus(newer, RepositoryDocument::nextStatusStamp());

    ASSERT_TRUE(waitFor([&] { return !controller->document()->jobQueue()->runningJob(QStringLiteral("Refresh changed files")); }));
    // The job may be off the queue before its answer has been handled, so the event loop gets a
    // little longer to deliver it.
    QTest::qWait(50);
    // Compares pointers, so even a merged copy with equal contents would fail.
    EXPECT_EQ(controller->document()->repositoryStatus(), newer);
}

// Two requests on the same base both land: the second merges into the first's result.
TEST_F(FileStatusRefreshTest, ConcurrentRequestsBothLand)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}, {"b.txt", "b\n"}});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    repo.write("a.txt", "edited\n");
    repo.write("b.txt", "edited\n");

    QSignalSpy updated(controller->document(), &RepositoryDocument::repositoryStatusUpdated);
    // Both start before the event loop runs, while the tab still shows a clean status. If the
    // later answer were merged into that old list, the first file's entry would be lost.
    RefreshFileStatusCommand::execute(controller->document(), {"a.txt"});
    RefreshFileStatusCommand::execute(controller->document(), {"b.txt"});
    ASSERT_TRUE(waitFor([&] { return updated.count() == 2; }));
    EXPECT_EQ(lines(controller->document()->repositoryStatus()->changedFiles), (QStringList{"M  a.txt", "M  b.txt"}));
    EXPECT_EQ(controller->document()->repositoryStatus()->changedFilesCount, 2);
}

TEST(FileStatusMergeTest, KeepsUnrequestedAndUnchangedEntriesAndTraces)
{
    // One case per path: "a" is unchanged, "b" gains a second entry, "c" is clean by now, and
    // "d/e" was not requested. Asking for "d" does not cover "d/e", as paths are compared whole
    // and not as folders.
    const std::vector<ChangedFile> current{file("a", FileStatus::none, FileStatus::modified), file("b", FileStatus::modified, FileStatus::none),
                                           file("c", FileStatus::none, FileStatus::modified), file("d/e", FileStatus::none, FileStatus::modified)};
    const std::vector<ChangedFile> fresh{file("a", FileStatus::none, FileStatus::modified), file("b", FileStatus::none, FileStatus::deleted),
                                         file("b", FileStatus::modified, FileStatus::none)};
    auto monitor = std::make_shared<JobMonitor>();
    const auto merged = RefreshFileStatusCommand::mergeChangedFiles(current, {"a", "b", "c", "d"}, fresh, monitor);

    EXPECT_EQ(TabTest::lines(merged.changedFiles), (QStringList{"M  a", "D  b", " M b", "M  d/e"}));
    // Counts paths, not entries: "a", "b" and "d/e" make 3, although the list has four lines.
    EXPECT_EQ(merged.changedFilesCount, 3);
    // The "Refreshed" part holds only differences. "M  a" and " M b" are in both the old list and
    // the answer and are left out, while "D  b" is new and "M  c" has gone.
    EXPECT_EQ(monitor->output(), QStringLiteral("Old:\nM  a\n M b\nM  c\nM  d/e\n"
                                                "\nRequested:\na\nb\nc\nd\n"
                                                "\nResponse:\nM  a\nD  b\n M b\n"
                                                "\nRefreshed:\n+ D  b\n- M  c\n"
                                                "\nResult:\nM  a\nD  b\n M b\nM  d/e\n"
                                                "\n# new changed files: 3\n"));
}

TEST(FileStatusMergeTest, ChangedKindIsDroppedAndAdded)
{
    const std::vector<ChangedFile> current{file("a", FileStatus::none, FileStatus::modified)};
    const std::vector<ChangedFile> fresh{file("a", FileStatus::none, FileStatus::deleted)};
    auto monitor = std::make_shared<JobMonitor>();
    const auto merged = RefreshFileStatusCommand::mergeChangedFiles(current, {"a"}, fresh, monitor);
    EXPECT_EQ(TabTest::lines(merged.changedFiles), (QStringList{"D  a"}));
    // One path with another status is logged as a removal followed by an addition, so the trace
    // shows both the old and the new state.
    EXPECT_TRUE(monitor->output().contains(QStringLiteral("\nRefreshed:\n- M  a\n+ D  a\n")));
}

TEST(FileStatusMergeTest, ArgumentsEndWithThePaths)
{
    // The "--" makes git take "-x" as a path and not as an option, and --literal-pathspecs does
    // the same for wildcard characters in file names. That option and --no-optional-locks belong
    // to git itself, so they must stand before "status". With -z, names come unquoted and end in a
    // NUL byte.
    EXPECT_EQ(git::status::pathArguments({"-x", "b"}, true),
              (QStringList{"--literal-pathspecs", "--no-optional-locks", "status", "--porcelain", "--renames", "--untracked-files=all", "-z",
                           "--ignored", "--", "-x", "b"}));
}

} // namespace
} // namespace krel::test
