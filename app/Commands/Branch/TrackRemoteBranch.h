#pragma once

#include "Git/Refs/RemoteBranch.h"

namespace krel {

class RepositoryController;

// Shows the sheet that makes a local branch tracking a remote branch, then refreshes everything.
class TrackRemoteBranch {
public:
    void execute(RepositoryController* controller, RemoteBranchPtr remoteBranch) const;
};

} // namespace krel
