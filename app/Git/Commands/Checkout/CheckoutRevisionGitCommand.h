/*
 * Declares a single static entry point, so callers need no object; success carries no value and
 * failure comes back as the result's error.
 */
#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"

#include <memory>
#include <variant>

class GitModule;

// Checks out one revision as a detached HEAD.
class CheckoutRevisionGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule, const Sha& sha, bool force,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
