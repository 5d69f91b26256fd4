#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Remotes/Remote.h"

namespace krel {

class RepositoryController;

// Shows the sheet that deletes local branches (and, when asked, their upstreams).
class RemoveLocalBranch {
public:
    void execute(RepositoryController* controller, std::vector<LocalBranchPtr> branches,
                 RepositoryReferencesPtr references, std::vector<RemotePtr> remotes) const;
    // "Delete Branch…": a remote branch goes to the remote-branch deletion.
    static const std::vector<CommandDescriptor>& quickLaunchCommands();
};

} // namespace krel
