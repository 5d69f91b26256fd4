/*
 * Stages files by list or all at once and checks the index, the progress reports and the handling
 * of a locked index. The list is built by hand from paths and statuses, passed to stage together
 * with a monitor, and the result is read back with `git diff --cached`. A locked index makes stage
 * wait and retry a limited number of times, while other errors fail straight away.
 */
#include "Git/Commands/IndexLockRetry.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace krel;

using namespace krel::test;
using krel::JobMonitorState;
using krel::ResultError;
using Status = ChangedFile::Status;

namespace {

std::vector<ChangedFile> untrackedFiles(const std::vector<std::string>& paths)
{
    std::vector<ChangedFile> files;
    for (const auto& path : paths)
        files.push_back(statusEntry(path, Status::untracked, Status::untracked));
    return files;
}

// With -z git writes names unquoted and ends each with NUL, so even a name with a line break comes
// back whole. Sorting makes the comparison independent of git's order, so expected lists must be
// sorted too.
std::vector<std::string> stagedPaths(TestRepo& repo)
{
    auto paths = nulSeparated(repo.git({"-c", "core.quotepath=false", "diff", "--cached", "--name-only", "-z"}));
    std::sort(paths.begin(), paths.end());
    return paths;
}

TestRepo repoWithANewFile()
{
    TestRepo repo;
    repo.commit("first", {{"README", "r\n"}});
    repo.write("new.txt", "n\n");
    return repo;
}

} // namespace

TEST(StageFiles, TwentyThousandAwkwardNamesWithProgressToTheEnd)
{
    TestRepo repo;
    repo.commit("first", {{"README", "r\n"}});
    std::vector<std::string> paths;
    // Spaces at the ends, line breaks, non-ASCII letters and new directories would each upset a
    // path list that is split at white space or quoted.
    const char* shapes[] = {"plain %d.txt", " lead and trail %d ", "line\nbreak %d", "d\u00e9j\u00e0 vu \u00fc %d.txt",
                            "dir %d/\u65e5\u672c.txt"};
    for (int i = 0; i < 20000; ++i) {
        char name[64];
        // The remainder picks the shape and the number keeps names unique: 7 gives shape 2,
        // `line`, a line break, then `break 7`. The longest result is well below 64 bytes, so none
        // is cut short.
        std::snprintf(name, sizeof name, shapes[i % 5], i);
        paths.push_back(name);
        writeFile(repo.file(name), std::to_string(i) + "\n");
    }
    auto files = untrackedFiles(paths);
    files.push_back(files.front()); // the same path twice counts once

    const auto monitor = newMonitor();
    QString lastCount;
    double lastProgress = 0;
    // A direct connection runs the lambda inside the emit, so it records the message and progress
    // of that very moment.
    QObject::connect(monitor.get(), &krel::JobMonitor::progressChanged, monitor.get(), [&] {
        lastCount = monitor->progressMessage().value_or(QString());
        lastProgress = monitor->progress().value_or(0);
    }, Qt::DirectConnection);
    const auto result = git::workingDirectory::stage(*moduleOf(repo), files, monitor);

    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(stagedPaths(repo), paths);
    // The list has 20001 entries, but the repeated path is left out of the total. This reads the
    // recorded value because the monitor's own message has become `staged` by now.
    EXPECT_EQ(lastCount, QStringLiteral("Staging 20000/20000…"));
    EXPECT_DOUBLE_EQ(lastProgress, 100);
    EXPECT_EQ(monitor->progressMessage(), QStringLiteral("staged"));
    EXPECT_EQ(monitor->state(), JobMonitorState::succeeded);
}

TEST(StageFiles, NamesAreLiteralNotPatterns)
{
    TestRepo repo;
    repo.commit("first", {{"README", "r\n"}});
    // Taken as patterns, `*` would stage all of these files and `[ab].txt` would match a.txt and
    // b.txt. The `:(glob)` prefix is special pathspec syntax in git.
    for (const char* name : {"*", "a.txt", "[ab].txt", "b.txt", ":(glob)x"})
        repo.write(name, "x\n");
    const auto result = git::workingDirectory::stage(*moduleOf(repo), untrackedFiles({"*", "[ab].txt", ":(glob)x"}),
                                                     newMonitor());
    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    EXPECT_EQ(stagedPaths(repo), (std::vector<std::string>{"*", ":(glob)x", "[ab].txt"}));
}

TEST(StageFiles, CountsChangedAndDeletedFilesAlike)
{
    TestRepo repo;
    repo.commit("first", {{"changed.txt", "c\n"}, {"deleted.txt", "d\n"}});
    repo.write("changed.txt", "changed\n");
    repo.remove("deleted.txt");
    const auto monitor = newMonitor();
    QStringList messages;
    QObject::connect(monitor.get(), &krel::JobMonitor::progressChanged, monitor.get(), [&] {
        messages << monitor->progressMessage().value_or(QString());
    }, Qt::DirectConnection);
    const std::vector<ChangedFile> files{statusEntry("changed.txt", Status::none, Status::modified),
                                         statusEntry("deleted.txt", Status::none, Status::deleted)};
    ASSERT_TRUE(git::workingDirectory::stage(*moduleOf(repo), files, monitor).ok());
    // A deletion counts as one step just like a modification. The closing `staged` message does
    // not come through this signal, so the list holds the two counts only.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Staging 1/2…"), QStringLiteral("Staging 2/2…")}));
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-status"}), "M\tchanged.txt\nD\tdeleted.txt\n");
}

TEST(StageFiles, EmptyListRunsNothing)
{
    TestRepo repo;
    const auto monitor = newMonitor();
    EXPECT_TRUE(git::workingDirectory::stage(*moduleOf(repo), {}, monitor).ok());
    EXPECT_TRUE(monitor->output().isEmpty());
    // An empty list succeeds without ending the monitor's job, so a caller must not wait for a
    // final state here.
    EXPECT_EQ(monitor->state(), JobMonitorState::inProgress);
}

TEST(StageFiles, WaitsOutABrieflyHeldIndexLock)
{
    TestRepo repo = repoWithANewFile();
    const auto module = moduleOf(repo);
    const auto monitor = newMonitor();
    // The value is assigned inside the block below. Starting from an error means that the check
    // after it cannot pass by default.
    krel::GitResult<std::monostate> result = ResultError(ResultError::Kind::unknown);
    {
        // With true the lock is given up while stage is still waiting; with false, as in the next
        // test, it lasts as long as the holder.
        IndexLockHolder lock(repo, monitor, true);
        result = git::workingDirectory::stage(*module, untrackedFiles({"new.txt"}), monitor);
    }
    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    EXPECT_EQ(monitor->output().count(QStringLiteral("repository is locked")), 1);
    EXPECT_TRUE(monitor->output().contains(QStringLiteral("\nkrel: repository is locked. Retrying in 0.5s…\n\n")));
    EXPECT_EQ(stagedPaths(repo), std::vector<std::string>{"new.txt"});
}

TEST(StageFiles, GivesUpOnAnIndexLockHeldThroughout)
{
    TestRepo repo = repoWithANewFile();
    const auto module = moduleOf(repo);
    const auto monitor = newMonitor();
    IndexLockHolder lock(repo, monitor, false);
    const auto result = git::workingDirectory::stage(*module, untrackedFiles({"new.txt"}), monitor);

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ResultError::Kind::repositoryIsLocked);
    EXPECT_TRUE(result.error().text.startsWith(QStringLiteral("fatal: Unable to create")));
    // Each notice announces one more try after a longer wait: 0.5, 1.0 and 1.5 seconds, three in
    // all. After that git's own error text is returned with the kind repositoryIsLocked.
    EXPECT_EQ(monitor->output().count(QStringLiteral("repository is locked")), 3);
    for (const char* delay : {"0.5", "1.0", "1.5"})
        EXPECT_TRUE(monitor->output().contains(QStringLiteral("Retrying in %1s…").arg(QLatin1String(delay))));
    EXPECT_EQ(monitor->state(), JobMonitorState::failed);
    EXPECT_EQ(monitor->progressMessage(), QStringLiteral("stage failed"));
}

TEST(StageFiles, OtherRefusalsAreNotRetried)
{
    TestRepo repo;
    repo.commit("first", {{"README", "r\n"}});
    const auto monitor = newMonitor();
    // missing.txt was never written, so git refuses it. Only a lock is worth waiting for, hence no
    // retry notice may appear.
    const auto result = git::workingDirectory::stage(*moduleOf(repo), untrackedFiles({"missing.txt"}), monitor);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ResultError::Kind::gitCallbackUnknownError);
    EXPECT_TRUE(result.error().text.contains(QStringLiteral("missing.txt")));
    EXPECT_FALSE(monitor->output().contains(QStringLiteral("repository is locked")));
    EXPECT_EQ(monitor->progressMessage(), QStringLiteral("stage failed"));
}

TEST(StageAll, StagesEverythingAndFailsAtOnceWhenLocked)
{
    TestRepo repo;
    repo.commit("first", {{"README", "r\n"}, {"gone.txt", "g\n"}});
    repo.write("README", "changed\n");
    repo.remove("gone.txt");
    repo.write("new.txt", "n\n");
    const auto module = moduleOf(repo);
    {
        // The holder's block has to end before the second stageAll, which needs the index free.
        IndexLockHolder lock(repo, newMonitor(), false);
        const auto locked = git::workingDirectory::stageAll(*module);
        ASSERT_FALSE(locked.ok());
        EXPECT_EQ(locked.error().kind, ResultError::Kind::repositoryIsLocked);
    }
    ASSERT_TRUE(git::workingDirectory::stageAll(*module).ok());
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-status"}), "M\tREADME\nD\tgone.txt\nA\tnew.txt\n");
}
