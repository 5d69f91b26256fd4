#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Remotes/Remote.h"

namespace krel {

class RepositoryController;

// Shows the sheet that pushes several local branches to one remote; the sheet refreshes itself.
class PushMultipleBranches {
public:
    void execute(RepositoryController* controller, RemotePtr remote, std::vector<LocalBranchPtr> branches) const;
};

} // namespace krel
