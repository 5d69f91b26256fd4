#pragma once

#include "Git/GitModule.h"
#include "Git/LocalBranch.h"
#include "Git/Remote.h"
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
