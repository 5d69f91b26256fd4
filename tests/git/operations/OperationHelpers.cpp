/*
 * Helps tests of git operations by splitting NUL-terminated output and by holding a repository's
 * index lock so that commands meet it.
 */
#include "OperationHelpers.h"

#include "Git/Commands/IndexLockRetry.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace krel::test {

std::vector<std::string> nulSeparated(const std::string& output)
{
    std::vector<std::string> paths;
    std::string::size_type start = 0;
    // "a\0b\0" gives "a" and "b"; text after the last NUL is dropped.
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
    // Frees the lock once the first retry note appears, or after 20 seconds with a failed
    // expectation.
    releaser_ = std::thread([this, monitor] {
        const QString note = IndexLockRetry::note(1);
        EXPECT_TRUE(waitFor([&] { return monitor->output().contains(note); }, std::chrono::seconds(20)));
        std::remove(lockFile_.c_str());
    });
}

IndexLockHolder::~IndexLockHolder()
{
    // The thread uses lockFile_, so it must end before the members go.
    if (releaser_.joinable())
        releaser_.join();
    std::remove(lockFile_.c_str());
}

} // namespace krel::test
