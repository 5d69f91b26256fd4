#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <memory>
#include <variant>

namespace krel {
class GitModule;
}

// Removes the git-flow settings; sections already gone are no failure.
class DeinitGitFlowGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
