#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <memory>

// Moves a local branch to its upstream, only ever forward: the checked-out branch by a
// fast-forward merge, any other one by a guarded reference update that leaves the working tree alone.
class FastForwardBranchGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const krel::LocalBranch& branch,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
