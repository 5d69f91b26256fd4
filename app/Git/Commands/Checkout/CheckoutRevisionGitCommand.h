#pragma once

#include "Git/Sha.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitResult.h"

#include <memory>
#include <variant>

class GitModule;

// Checks out one revision as a detached HEAD.
class CheckoutRevisionGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule, const Sha& sha, bool force,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
