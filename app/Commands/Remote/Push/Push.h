#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Remotes/Remote.h"

namespace krel {

class RepositoryController;

// Pushes through the push sheet, or at once: the checked-out branch to its upstream's remote,
// or, without an upstream, to the only remote, which becomes its upstream.
class Push {
public:
    void execute(RepositoryController* controller, LocalBranchPtr branch = nullptr, RemotePtr remote = nullptr) const;
    // False when no push target can be told (then the caller shows the sheet); true when the job
    // was scheduled or the view is in no tab.
    bool runPushJob(RepositoryController* controller) const;
    // The push without the sheet, or the sheet where no target can be told.
    void pushAtOnce(RepositoryController* controller) const;
    static const std::vector<CommandDescriptor>& quickLaunchCommands();
};

} // namespace krel
