#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"

namespace krel {

class SheetHost;

// Shows the sheet that deletes remote branches on their remotes.
namespace RemoveRemoteBranch {

void execute(SheetHost& host, std::vector<RemoteBranchPtr> branches,
             std::vector<LocalBranchPtr> localBranches);

} // namespace RemoveRemoteBranch

} // namespace krel
