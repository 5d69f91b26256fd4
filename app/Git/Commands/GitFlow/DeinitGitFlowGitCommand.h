#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <memory>
#include <variant>

class GitModule;

// Removes the git-flow settings; sections already gone are no failure.
class DeinitGitFlowGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
