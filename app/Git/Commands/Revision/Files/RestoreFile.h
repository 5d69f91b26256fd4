#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <optional>

namespace krel {
class GitModule;
}

namespace krel::git::revisions {

// Writes one version of a file into a folder outside the repository (at the file's path below
// it), leaving the repository's own working tree and index alone. Large-file downloads show
// their progress in the monitor. The file at `sha`; returns where it was written.
GitResult<QString> restoreFile(const GitModule& gitModule, const QString& sha, const QString& path,
                               const QString& destination,
                               const std::shared_ptr<JobMonitor>& monitor);
// The staged version of the file.
GitResult<QString> restoreFile(const GitModule& gitModule, const QString& path,
                               const QString& destination,
                               const std::shared_ptr<JobMonitor>& monitor);

GitResult<QString> restoreVersion(const GitModule& gitModule, const std::optional<QString>& sha,
                                  const QString& path, const QString& destination,
                                  const std::shared_ptr<JobMonitor>& monitor);

} // namespace krel::git::revisions
