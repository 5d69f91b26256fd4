#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Remotes/Remote.h"

namespace krel {

class SheetHost;

// Shows the sheet that pushes several local branches to one remote; the sheet refreshes itself.
namespace PushMultipleBranches {

void execute(SheetHost& host, RemotePtr remote, std::vector<LocalBranchPtr> branches);

} // namespace PushMultipleBranches

} // namespace krel
