#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>

// Fast-forwards the checked-out branch to `upstream` (a full reference name) with a fast-forward-only merge.
class FastForwardGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const QString& upstream,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
