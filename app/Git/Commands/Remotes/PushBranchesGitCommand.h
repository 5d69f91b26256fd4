#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Remotes/Remote.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QList>

#include <memory>

// Pushes local branches to a remote all or none (atomic), setting their upstreams.
class PushBranchesGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const krel::Remote& remote,
                                                   const QList<krel::LocalBranch>& branches,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
