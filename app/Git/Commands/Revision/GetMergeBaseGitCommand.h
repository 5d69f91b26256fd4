#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

class GitModule;

// The best common ancestor of two commits; git's failure when they have none.
class GetMergeBaseGitCommand {
public:
    static krel::GitResult<Sha> execute(const GitModule& gitModule, const Sha& first, const Sha& second);
};
