#pragma once

#include "GitValues/GitResult.h"

#include <variant>

class GitModule;

// Ends a rebase in progress, back to the branch as it was before.
class AbortRebaseGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule);
};
