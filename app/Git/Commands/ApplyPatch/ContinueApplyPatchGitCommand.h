#pragma once

#include "GitValues/GitResult.h"

#include <variant>

class GitModule;

// Goes on with patches that stopped; a patch left with no change is skipped.
class ContinueApplyPatchGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule);
};
