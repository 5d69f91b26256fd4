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

// Takes whole files out of the index again: new files leave it, the others go back to HEAD.
class UnstageFilesGitCommand {
public:
    // Works before the first commit as long as only new files are given; waits out a held index lock.
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const std::vector<krel::ChangedFile>& files,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
