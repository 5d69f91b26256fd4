#pragma once

#include "GitValues/GitResult.h"

#include <variant>

class GitModule;

// Ends a revert that stopped, back to the state before it.
class AbortRevertGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule);
};
