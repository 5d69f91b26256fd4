#pragma once

#include "GitValues/GitResult.h"

#include <variant>

namespace krel {
class GitModule;
}

// Stages every change of the working tree at once.
class StageAllGitCommand {
public:
    // Does not wait for a held index lock: that is `repositoryIsLocked` at once.
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule);
};
