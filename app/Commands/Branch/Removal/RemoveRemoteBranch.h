#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"

namespace krel {

class RepositoryController;

// Shows the sheet that deletes remote branches on their remotes.
class RemoveRemoteBranch {
public:
    void execute(RepositoryController* controller, std::vector<RemoteBranchPtr> branches,
                 std::vector<LocalBranchPtr> localBranches) const;
};

} // namespace krel
