#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/StashRevision.h"
#include "Jobs/JobMonitor.h"

#include <memory>
#include <variant>
#include <vector>

namespace krel {
class GitModule;
}

namespace krel::git::stashes {

// Drops the stashes, found on the list by their commits, the oldest entry first so that the
// selectors of the others stay valid. Stops at the first failure, or at a stash no longer on the
// list; the entries after it stay.
GitResult<std::monostate> dropStash(const GitModule& gitModule,
    const std::vector<std::shared_ptr<const StashRevision>>& stashes, const std::shared_ptr<JobMonitor>& monitor);

} // namespace krel::git::stashes
