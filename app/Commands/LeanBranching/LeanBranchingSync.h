#pragma once

#include "Commands/LeanBranching/LeanSyncSteps.h"

namespace krel {

class SheetHost;

// The toolbar's sync item: brings the checked-out branch up to date with its upstream and the
// main branch as a job of resumable steps. While a sync is paused the same item continues it.
namespace LeanBranchingSync {

// Continues a paused sync, else starts one.
void execute(SheetHost& host);
// Nothing happens without a local main branch that tracks a remote branch, a main branch or
// a checked-out branch; a local main branch that diverged from its upstream is refused.
void startSync(SheetHost& host);
void continueSync(SheetHost& host);
// The steps of a paused sync from the recorded one, on the calling job's thread: what the
// item's job runs, and what a rebase continued elsewhere runs to finish the sync it paused.
LeanSyncSteps::Outcome continueSync(GitModulePtr gitModule, std::shared_ptr<CommitGraphCache> cache,
                                    SubmodulesToUpdate submodules, std::shared_ptr<JobMonitor> monitor);

} // namespace LeanBranchingSync

} // namespace krel
