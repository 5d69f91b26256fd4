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

// Adds whole files to the index, counting them in the job's monitor as git reports them.
class StageFilesGitCommand {
public:
    // Any number of files in one run, their names taken literally; waits out a held index lock.
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const std::vector<krel::ChangedFile>& files,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
