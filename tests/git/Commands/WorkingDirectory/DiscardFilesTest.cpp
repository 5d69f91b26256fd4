/*
 * Discards lists of files in mixed states and checks that untracked and ignored ones are deleted
 * from disk while tracked ones get their content back. The lists are built by hand, and the
 * outcome is read back from git, the disk, the monitor and the log.
 */
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace krel;

using namespace krel::test;
using krel::JobMonitorState;
using Status = ChangedFile::Status;

TEST(DiscardFiles, DeletesOnlyWhatGitDoesNotTrackAndRestoresTheRest)
{
    TestRepo repo;
    repo.commit("first", {{"modified.txt", "m\n"}, {"deleted.txt", "d\n"}, {".gitignore", "*.log\n"}});
    repo.write("modified.txt", "changed\n");
    repo.remove("deleted.txt");
    repo.write("untracked \u00e9.txt", "u\n");
    repo.write("build.log", "ignored\n");
    repo.write("staged new.txt", "staged\n");
    repo.git({"add", "staged new.txt"});
    // Index and work tree now differ for this file. Only this later edit may be lost; HEAD has no
    // version of it to restore.
    repo.write("staged new.txt", "edited after staging\n");
    const std::vector<ChangedFile> files{
        statusEntry("modified.txt", Status::none, Status::modified),
        statusEntry("deleted.txt", Status::none, Status::deleted),
        statusEntry("untracked \u00e9.txt", Status::untracked, Status::untracked),
        statusEntry("build.log", Status::ignored, Status::ignored),
        statusEntry("staged new.txt", Status::added, Status::modified),
    };
    const auto monitor = newMonitor();
    const auto result = git::workingDirectory::discard(*moduleOf(repo), files, monitor);

    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    // The staged new file keeps its staged content in both places.
    EXPECT_EQ(repo.git({"status", "--porcelain", "--ignored"}), "A  \"staged new.txt\"\n");
    // The leading colon reads the index entry, while the next check reads the same path from disk.
    EXPECT_EQ(repo.git({"show", ":staged new.txt"}), "staged\n");
    EXPECT_EQ(runProgram({"cat", "staged new.txt"}, repo.path()).out, "staged\n");
    EXPECT_EQ(monitor->progressMessage(), QStringLiteral("discarded"));
    EXPECT_EQ(monitor->state(), JobMonitorState::succeeded);
}

TEST(DiscardFiles, OnlyUntrackedFilesRunNoGit)
{
    TestRepo repo;
    repo.commit("first", {{"README", "r\n"}});
    repo.write("scratch/a.txt", "a\n");
    const auto monitor = newMonitor();
    // The trailing slash names a whole untracked directory, so the file inside has to go with it.
    const auto result = git::workingDirectory::discard(
        *moduleOf(repo), {statusEntry("scratch/", Status::untracked, Status::untracked)}, monitor);
    ASSERT_TRUE(result.ok());
    EXPECT_FALSE(std::filesystem::exists(repo.file("scratch")));
    // With no tracked file in the list there is nothing to restore, so no git output may appear.
    EXPECT_TRUE(monitor->output().isEmpty());
    EXPECT_EQ(monitor->progressMessage(), QStringLiteral("discarded"));
}

TEST(DiscardFiles, AFileThatCannotBeDeletedIsLoggedAndTheRestIsRestored)
{
    TestRepo repo;
    repo.commit("first", {{"tracked.txt", "t\n"}});
    repo.write("tracked.txt", "changed\n");
    // The capture has to exist before the discard, because the error is logged during the call and
    // not returned.
    LogCapture log(krel::LogLevel::Error);
    const auto result = git::workingDirectory::discard(
        *moduleOf(repo),
        {statusEntry("gone.txt", Status::untracked, Status::untracked),
         statusEntry("tracked.txt", Status::none, Status::modified)},
        newMonitor());
    // gone.txt was never written, so deleting it fails. That costs one log entry only: the result
    // stays ok and tracked.txt, later in the list, is still restored.
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "");
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_TRUE(log.messages().front().startsWith(QStringLiteral("Cannot delete the file 'file://")));
}
