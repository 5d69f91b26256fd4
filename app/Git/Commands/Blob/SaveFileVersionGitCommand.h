#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <variant>

namespace krel {
class GitModule;
}

// Saves one version of a file where the user chose: the bytes git stores, never re-encoded; for
// a file kept in Git LFS, the content its pointer stands for (downloaded when needed).
class SaveFileVersionGitCommand {
public:
    // `revision:path` written to `destination` in one step (an existing file there keeps its
    // permissions and is replaced only once everything is written). A file git cannot read, a
    // failed download or a failed write fails; the monitor's cancel stops the run.
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const QString& revision,
                                                   const QString& path, const QString& destination,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
