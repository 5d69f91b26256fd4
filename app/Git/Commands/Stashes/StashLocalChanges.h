#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <optional>

namespace krel {
class GitModule;
}

namespace krel::git::stashes {

// Stashes the local changes before an operation that needs a clean work tree. With
// `includeUntracked` the files git does not track yet are staged first so that the stash takes
// them along; they leave the index again when the stash fails. True when a stash was made,
// false when there was nothing to stash. Blocks while git runs: call it from a job.
GitResult<bool> stashLocalChanges(const GitModule& gitModule, const std::optional<QString>& message,
    bool includeUntracked, const std::shared_ptr<JobMonitor>& monitor);

} // namespace krel::git::stashes
