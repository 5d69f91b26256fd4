#pragma once

#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace krel {
class GitModule;
}

namespace krel::git::stashes {

// Stashes the changes of the chosen files only. Untracked and ignored files are added first and
// staged deletions and renames unstaged, so that the stash can name every path; when a step
// fails, the index entries of those paths are put back. Paths go to git on standard input,
// taken literally. Blocks while git runs: call it from a job.
GitResult<std::monostate> stashChangesOfPaths(const GitModule& gitModule, const std::optional<QString>& message,
    const std::vector<ChangedFile>& files, const std::shared_ptr<JobMonitor>& monitor);

} // namespace krel::git::stashes
