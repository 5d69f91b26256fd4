#pragma once

#include "Git/GitModule.h"
#include "GitValues/GitResult.h"
#include "GitValues/StashRevision.h"

#include <memory>
#include <vector>

// The stash list through the core library (stash reflog and stash commits), newest first.
class GetStashesGitCommand {
public:
    static krel::GitResult<std::vector<std::shared_ptr<const StashRevision>>> execute(const GitModule& gitModule);
};
