#pragma once

#include "Git/GitModule.h"
#include "Git/StashRevision.h"
#include "Models/GitResult.h"

#include <memory>
#include <vector>

// The stash list through the core library (stash reflog and stash commits), newest first.
class GetStashesGitCommand {
public:
    static krel::GitResult<std::vector<std::shared_ptr<const StashRevision>>> execute(const GitModule& gitModule);
};
