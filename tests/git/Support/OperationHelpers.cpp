/*
 * Reads files, splits git's output and blocks the index for tests of git operations. The lock
 * holder creates the lock file that makes git refuse to write the index, and its thread may remove
 * it once the monitor shows that refusal.
 */
#include "git/Support/OperationHelpers.h"

#include "git/Support/QueryHelpers.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace krel::test {

std::string fileContents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> nulSeparated(const std::string& output)
{
    std::vector<std::string> paths;
    std::string::size_type start = 0;
    // Each path ends with a NUL, so "a\0b\0" gives two entries; text after the last NUL is left
    // out.
    for (auto end = output.find('\0'); end != std::string::npos; end = output.find('\0', start)) {
        paths.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}

IndexLockHolder::IndexLockHolder(TestRepo& repo, std::shared_ptr<JobMonitor> monitor, bool releaseAfterFirstRetry)
    : lockFile_(repo.gitDir() + "/index.lock")
{
    writeFile(lockFile_, "");
    if (!releaseAfterFirstRetry)
        return;
    releaser_ = std::thread([this, monitor] {
        // git's refusal reaches the output before the note, leaving the most of the first pause.
        const QString refusal = QStringLiteral("index.lock': File exists.");
        EXPECT_TRUE(waitFor([&] { return monitor->output().contains(refusal); }, std::chrono::seconds(20)));
        // Reached even when the wait runs out, so a missed refusal fails the test without leaving
        // git locked out.
        std::remove(lockFile_.c_str());
    });
}

IndexLockHolder::~IndexLockHolder()
{
    // Destroying a joinable std::thread ends the program, and this one still uses lockFile_.
    if (releaser_.joinable())
        releaser_.join();
    std::remove(lockFile_.c_str());
}

} // namespace krel::test
