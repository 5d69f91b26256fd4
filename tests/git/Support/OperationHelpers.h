#pragma once

#include "Git/Refs/Reference.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"
#include "support/TestRepo.h"
#include "support/ThrowawayGpgKey.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace krel::test {

inline std::shared_ptr<JobMonitor> newMonitor() { return std::make_shared<JobMonitor>(); }

// A status entry as the working-copy status lists it: index side, working-tree side.
inline krel::ChangedFile statusEntry(const std::string& path, krel::ChangedFile::Status index, krel::ChangedFile::Status workTree,
                               const std::optional<std::string>& oldPath = std::nullopt)
{
    return krel::ChangedFile(oldPath ? std::optional(QString::fromStdString(*oldPath)) : std::nullopt,
                       QString::fromStdString(path), index, workTree, false);
}

// A file's bytes, empty when it cannot be read.
std::string fileContents(const std::string& path);

// git's NUL-separated path output as a list.
std::vector<std::string> nulSeparated(const std::string& output);

// Holds the repository's index lock from construction; with `releaseAfterFirstRetry`, a thread
// lets go as soon as the monitor shows git's first refusal (within a deadline).
class IndexLockHolder {
public:
    IndexLockHolder(TestRepo& repo, std::shared_ptr<JobMonitor> monitor, bool releaseAfterFirstRetry);
    ~IndexLockHolder();

private:
    std::string lockFile_;
    std::thread releaser_;
};

// What a failed result says, for assertion messages.
template <class T>
std::string describe(const krel::GitResult<T>& result)
{
    return result.ok() ? std::string("success") : result.error().description().toStdString();
}

} // namespace krel::test
