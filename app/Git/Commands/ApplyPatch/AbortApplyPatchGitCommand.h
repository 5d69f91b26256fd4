#pragma once

#include "GitValues/GitResult.h"

#include <variant>

class GitModule;

// Abandons patches that stopped, back to the HEAD from before.
class AbortApplyPatchGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule);
};
