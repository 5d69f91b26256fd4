/*
 * Drives the handler in two ways, by passing lines directly and by appending to the temporary file
 * it provides, and reads the result from the JobMonitor that both sides share. Transfer lines
 * become a percentage and a message, while other text goes to the monitor's output and leaves the
 * percentage alone.
 */
#include "Runs/Output/GitLfsProgressHandler.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <thread>

using namespace krel;

TEST(GitLfsProgress, LinesBecomeProgress)
{
    const auto monitor = std::make_shared<JobMonitor>();
    GitLfsProgressHandler handler(monitor);
    handler.handleProgressLine(QStringLiteral("download 1/3 1024/1024 b.bin"));
    handler.handleProgressLine(QStringLiteral("download 2/3 512/1024 a.bin"));
    // One finished file and half of another, out of three, make 1.5 / 3 = 50 %. The bytes seen so
    // far would give 1536 / 2048 = 75 %.
    EXPECT_DOUBLE_EQ(*monitor->progress(), 50.0);
    EXPECT_EQ(monitor->progressMessage(), QString::fromUtf8("download a.bin (512 bytes of 1 KB)\u2026"));

    handler.handleProgressLine(QStringLiteral("Git LFS: warning"));
    EXPECT_EQ(monitor->output(), QStringLiteral("Git LFS: warning\n"));
    EXPECT_DOUBLE_EQ(*monitor->progress(), 50.0);

    handler.handleProgressLine(QStringLiteral("download 1/1 0/0 empty.bin")); // a single file replaces the rest
    // A total of 0 bytes must yield 0 % and not a division by zero.
    EXPECT_DOUBLE_EQ(*monitor->progress(), 0.0);

    // A line still on its way when the job was cancelled leaves it cancelled.
    monitor->cancel();
    handler.handleProgressLine(QStringLiteral("download 1/1 512/1024 a.bin"));
    EXPECT_EQ(monitor->state(), JobMonitorState::canceled);
}

TEST(GitLfsProgress, FollowsAPrivateFileAndRemovesIt)
{
    const auto monitor = std::make_shared<JobMonitor>();
    auto handler = std::make_unique<GitLfsProgressHandler>(monitor);
    const QString path = handler->tempProgressFile();
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFile::permissions(path) & 0x0077, 0); // nothing for group or others
    EXPECT_EQ(QFileInfo(QFileInfo(path).path()).permissions() & 0x0077, 0);
    {
        // The inner scope closes the file, which flushes the buffered line to disk.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("upload 1/1 50/100 big.bin\n");
    }
    // The loop just sleeps and handles no Qt events, so the progress has to arrive without this
    // thread's event loop.
    while (!monitor->progress())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_DOUBLE_EQ(*monitor->progress(), 50.0);
    handler->cancel();
    EXPECT_FALSE(QFileInfo::exists(path));
}
