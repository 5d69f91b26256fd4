#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

namespace krel {
class GitModule;
}

// The best common ancestor of two commits; git's failure when they have none.
class GetMergeBaseGitCommand {
public:
    static krel::GitResult<krel::Sha> execute(const krel::GitModule& gitModule, const krel::Sha& first, const krel::Sha& second);
};
