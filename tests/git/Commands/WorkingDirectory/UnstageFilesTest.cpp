/*
 * Stages changes in a throwaway repository with real git, hands some of them to unstage as status
 * entries, and then asks git what the index still holds. One test has a HEAD commit to restore
 * entries from, the other has none. The job monitor collects the output of the run, which shows
 * which git commands were used and in what order.
 */
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using krel::JobMonitorState;
using Status = ChangedFile::Status;

TEST(UnstageFiles, NewRenamedAndModifiedFilesLeaveTheIndexAsInHead)
{
    TestRepo repo;
    repo.commit("first", {{"old name.txt", "o\n"}, {"*", "star\n"}, {"keep.txt", "k\n"}, {"other", "x\n"}});
    repo.git({"mv", "old name.txt", "new name.txt"});
    repo.write("*", "changed\n");
    repo.write("other", "changed too\n");
    repo.write("added \u00e9.txt", "a\n");
    repo.git({"add", "-A"});
    // The rename entry carries both paths, since undoing it must drop the new name and bring back
    // the old one. "*" is a real file name here, but read as a pattern it would also match
    // "other".
    const std::vector<ChangedFile> files{
        statusEntry("added \u00e9.txt", Status::added, Status::none),
        statusEntry("new name.txt", Status::renamed, Status::none, "old name.txt"),
        statusEntry("*", Status::modified, Status::none),
    };
    const auto monitor = newMonitor();
    const auto result = git::workingDirectory::unstage(*moduleOf(repo), files, monitor);

    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    // "other" stays staged: "*" named only itself.
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-status"}), "M\tother\n");
    const auto output = monitor->output();
    EXPECT_LT(output.indexOf(QStringLiteral("update-index")), output.indexOf(QStringLiteral("reset HEAD")));
    EXPECT_EQ(monitor->progressMessage(), QStringLiteral("unstaged"));
    EXPECT_EQ(monitor->state(), JobMonitorState::succeeded);
}

TEST(UnstageFiles, NewFilesBeforeTheFirstCommit)
{
    TestRepo repo;
    repo.write("a.txt", "a\n");
    repo.write("b.txt", "b\n");
    repo.git({"add", "a.txt", "b.txt"});
    const auto monitor = newMonitor();
    const auto result = git::workingDirectory::unstage(
        *moduleOf(repo), {statusEntry("a.txt", Status::added, Status::none)}, monitor);
    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    EXPECT_EQ(repo.git({"ls-files"}), "b.txt\n");
    // Without a commit there is no HEAD to reset to, so taking the path out of the index is
    // enough.
    EXPECT_FALSE(monitor->output().contains(QStringLiteral("reset")));
}
