#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Remotes/Remote.h"

namespace krel {

class SheetHost;

// Pushes through the push sheet, or at once: the checked-out branch to its upstream's remote,
// or, without an upstream, to the only remote, which becomes its upstream.
namespace Push {

void execute(SheetHost& host, LocalBranchPtr branch = nullptr, RemotePtr remote = nullptr);
// False when no push target can be told (then the caller shows the sheet); true when the job
// was scheduled.
bool runPushJob(SheetHost& host);
// The push without the sheet, or the sheet where no target can be told.
void pushAtOnce(SheetHost& host);
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace Push

} // namespace krel
