#pragma once

#include "GitValues/GitResult.h"

#include <variant>

class GitModule;

// Goes on with a rebase that stopped; a step left with no change from HEAD is skipped.
class ContinueRebaseGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule);
};
