#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Remotes/Remote.h"

namespace krel {

class SheetHost;

// Shows the sheet that deletes local branches (and, when asked, their upstreams).
namespace RemoveLocalBranch {

void execute(SheetHost& host, std::vector<LocalBranchPtr> branches,
             RepositoryReferencesPtr references, std::vector<RemotePtr> remotes);
// "Delete Branch…": a remote branch goes to the remote-branch deletion.
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace RemoveLocalBranch

} // namespace krel
