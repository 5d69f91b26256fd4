#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <optional>

namespace krel {
class GitModule;
}

// Writes one version of a file into a folder outside the repository (at the file's path below
// it), leaving the repository's own working tree and index alone. Large-file downloads show
// their progress in the monitor.
class RestoreFileGitCommand {
public:
    // The file at `sha`; returns where it was written.
    static krel::GitResult<QString> execute(const krel::GitModule& gitModule, const QString& sha, const QString& path,
                                            const QString& destination,
                                            const std::shared_ptr<krel::JobMonitor>& monitor);
    // The staged version of the file.
    static krel::GitResult<QString> execute(const krel::GitModule& gitModule, const QString& path,
                                            const QString& destination,
                                            const std::shared_ptr<krel::JobMonitor>& monitor);

private:
    static krel::GitResult<QString> restore(const krel::GitModule& gitModule, const std::optional<QString>& sha,
                                            const QString& path, const QString& destination,
                                            const std::shared_ptr<krel::JobMonitor>& monitor);
};
