#pragma once

#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <memory>
#include <variant>
#include <vector>

namespace krel {
class GitModule;
}

// Throws away uncommitted changes of whole files: files git does not track (untracked or
// ignored) are deleted from disk, every other file gets its staged version back.
class DiscardFilesGitCommand {
public:
    // A file that cannot be deleted is logged and skipped; waits out a held index lock.
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const std::vector<krel::ChangedFile>& files,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);

    // Only what git does not track is deleted: a staged new file keeps its staged content.
    static bool isDeletedOnDiscard(const krel::ChangedFile& file);
};
