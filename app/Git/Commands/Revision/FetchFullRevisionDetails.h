#pragma once

#include "Git/Diff/RevisionDiffTarget.h"
#include "Git/History/FullRevisionDetails.h"
#include "Git/Repository/Submodule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <memory>
#include <vector>

namespace krel {
class GitModule;
}

namespace krel::git::revisions {

// What the details pane shows for a target: one commit against its first parent, a commit
// against the working tree, or a range. Several revisions have no details and fail as a bug.
// Runs git on the calling thread, one query after another, stopping at the first failure.
GitResult<FullRevisionDetailsPtr> fullDetailsOf(const GitModule& gitModule,
    const RevisionDiffTarget& target, const std::vector<Submodule>& submodules,
    const std::shared_ptr<JobMonitor>& monitor);

} // namespace krel::git::revisions
