#pragma once

#include "Commands/LeanBranching/LeanSyncSteps.h"

namespace krel {

class RepositoryController;

// The toolbar's sync item: brings the checked-out branch up to date with its upstream and the
// main branch as a job of resumable steps. While a sync is paused the same item continues it.
class LeanBranchingSync {
public:
    // Continues a paused sync, else starts one.
    void execute(RepositoryController* controller) const;
    // Nothing happens without a local main branch that tracks a remote branch, a main branch or
    // a checked-out branch; a local main branch that diverged from its upstream is refused.
    void startSync(RepositoryController* controller) const;
    void continueSync(RepositoryController* controller) const;
    // The steps of a paused sync from the recorded one, on the calling job's thread: what the
    // item's job runs, and what a rebase continued elsewhere runs to finish the sync it paused.
    static LeanSyncSteps::Outcome continueSync(GitModulePtr gitModule, std::shared_ptr<CommitGraphCache> cache,
                                               SubmodulesToUpdate submodules, std::shared_ptr<JobMonitor> monitor);
};

} // namespace krel
