#pragma once

#include "GitValues/GitResult.h"

#include <variant>

namespace krel {
class GitModule;
}

// Ends a merge that stopped, back to the state before it; local changes that the merge did not
// touch stay.
class AbortMergeGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule);
};
