#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <variant>

class GitModule;

// Makes the local branch `name` tracking `remoteBranch` ("origin/feature") and switches to it;
// `force` throws local changes away on the switch.
class TrackRemoteBranchGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule, const QString& name,
                                                   const QString& remoteBranch, bool force,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
