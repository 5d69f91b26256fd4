#pragma once

#include "Git/Remotes/RemoteBranch.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <memory>

// Puts a revision onto a remote branch, with lease: the remote branch must still be where we last saw it.
class PushBranchGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const krel::RemoteBranch& remoteBranch,
                                                   const QString& source,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
