#include "Jobs/JobMonitor.h"
#include "Runs/Output/ProcessOutputHandler.h"

#include <gtest/gtest.h>

using namespace krel;

TEST(JobMonitor, CancelRunsTheActionOnceAndStaysCanceled)
{
    JobMonitor monitor;
    int calls = 0;
    monitor.setCancelationAction([&] { ++calls; });
    monitor.cancel();
    monitor.cancel();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(monitor.state(), JobMonitorState::canceled);
    EXPECT_EQ(monitor.progressMessage(), QStringLiteral("canceled"));
    monitor.fail(QStringLiteral("x"));
    EXPECT_EQ(monitor.state(), JobMonitorState::failed);
}

TEST(JobMonitor, ProgressFromGitOutput)
{
    const struct {
        const char* chunk;
        bool recognised;
        double progress;
        const char* message;
    } cases[] = {
        {"Receiving objects:  45% (45/100)", true, 45, "Receiving objects: 45%"},
        {"Receiving objects:  45% (45/100), 1.20 MiB | 500.00 KiB/s\r", true, 45,
         "Receiving objects: 45%, 1.20 MiB | 500.00 KiB/s"},
        {"Writing objects: 100% (3/3), 245 bytes | 245.00 KiB/s, done.\n", true, 100,
         "Writing objects: 100%, 245 bytes | 245.00 KiB/s"},
        {"Receiving objects:  10% (1/10), 1 MiB | 1 MiB/s\rReceiving objects:  20% (2/10)\r", true, 20,
         "Receiving objects: 20%"},
        {"Counting objects:  10% (1/10)\rCounting objects: 100% (10/10), done.\n", true, 100, "Counting objects: 100%"},
        {"remote: Total 3 (delta 0)\n", false, 0, nullptr},
        {"Receiving objects: 99999999999999999999% (1/1)", false, 0, nullptr},
    };
    for (const auto& c : cases) {
        JobMonitor monitor;
        int notified = 0;
        QObject::connect(&monitor, &JobMonitor::progressChanged, [&] { ++notified; });
        EXPECT_EQ(monitor.updateProgress(QString::fromUtf8(c.chunk)), c.recognised) << c.chunk;
        EXPECT_EQ(notified, c.recognised ? 1 : 0);
        if (c.recognised) {
            EXPECT_EQ(monitor.progress(), c.progress);
            EXPECT_EQ(monitor.progressMessage(), QString::fromUtf8(c.message));
        }
    }
}

// The line shown is the run itself: every argument, quoted so that a shell reads it back the same.
TEST(JobMonitor, DisplayedCommandLine)
{
    const struct {
        QStringList args;
        const char* line;
    } cases[] = {
        {{"fetch", "--progress", "my remote"}, "$ git fetch --progress 'my remote'\n"},
        {{"-c", "push.default=upstream", "push"}, "$ git -c push.default=upstream push\n"},
        {{"log", "--format=%H %s", "it's", ""}, "$ git log '--format=%H %s' 'it'\\''s' ''\n"},
        {{"stash", "drop", "refs/stash@{2}", "a{b,c}", "x{1..3}"}, "$ git stash drop refs/stash@{2} 'a{b,c}' 'x{1..3}'\n"},
        {{"-c", "core.editor=\"/a b/ri\"", "rebase"}, "$ git -c 'core.editor=\"/a b/ri\"' rebase\n"},
        {{"clone", "https://user:s3cret@example.com/r.git"}, "$ git clone https://user:***@example.com/r.git\n"},
        {{"fetch", "https://ghp_token@github.com/a/b"}, "$ git fetch https://***@github.com/a/b\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JobMonitor::commandLine(QStringLiteral("git"), c.args).toStdString(), c.line);
    EXPECT_EQ(JobMonitor::commandLine(QStringLiteral("git"), std::nullopt), QStringLiteral("$ git \n"));
}

TEST(ProcessOutputHandler, ProgressLinesOnlyMoveTheMonitor)
{
    const auto monitor = std::make_shared<JobMonitor>();
    ProcessOutputHandler handler(monitor);
    handler.handleStdout(QStringLiteral("out\n"));
    handler.handleStderr(QStringLiteral("Resolving deltas:  50% (1/2)\r"));
    handler.handleStderr(QStringLiteral("error: nope\n"));
    EXPECT_EQ(handler.fullOutput(), QStringLiteral("out\nerror: nope\n"));
    EXPECT_EQ(handler.stderrText(), QStringLiteral("error: nope\n"));
    EXPECT_EQ(monitor->output(), QStringLiteral("out\nerror: nope\n"));
    EXPECT_EQ(monitor->progress(), 50.0);
}
