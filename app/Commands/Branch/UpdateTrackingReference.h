#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"

namespace krel {

class RepositoryController;

// Sets the upstream of a local branch, or removes it without one.
class UpdateTrackingReference {
public:
    void execute(RepositoryController* controller, LocalBranchPtr branch, RemoteBranchPtr upstream) const;
};

} // namespace krel
