#pragma once

#include "Git/Settings/GitFlowSettings.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <memory>
#include <variant>

namespace krel {
class GitModule;
}

// Sets git-flow up in a clean repository with the chosen branch names and prefixes.
class InitGitFlowGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const krel::GitFlowSettings& settings,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
