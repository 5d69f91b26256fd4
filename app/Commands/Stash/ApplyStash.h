#pragma once

#include "GitValues/StashRevision.h"

namespace krel {

class RepositoryController;

// Applies a stash through the apply sheet, or at once as a job (the stash stays listed).
class ApplyStash {
public:
    void execute(RepositoryController* controller, StashPtr stash, bool direct) const;
};

} // namespace krel
