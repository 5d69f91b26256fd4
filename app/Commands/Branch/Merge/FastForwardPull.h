#pragma once

#include "Git/Refs/LocalBranch.h"

namespace krel {

class RepositoryController;

// Brings a branch that is behind its upstream up to the remote's state, as a job: a
// fast-forward-only pull for the checked-out branch, a fetch into the branch for any other.
class FastForwardPull {
public:
    void execute(RepositoryController* controller, LocalBranchPtr branch) const;
};

} // namespace krel
