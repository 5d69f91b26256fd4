#pragma once

#include "Commands/CommandDescriptor.h"
#include "Commands/CommandSupport.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Remotes/Remote.h"
#include "Git/Repository/GitModule.h"

namespace krel {

class Job;
class SheetHost;

// Pulls through the pull sheet, or at once: the chosen remote branch, else the checked-out
// branch's upstream; local changes can be put aside in an automatic stash for the pull and
// brought back after it.
namespace Pull {

void execute(SheetHost& host, RemoteBranchPtr remoteBranch, bool direct);
const std::vector<CommandDescriptor>& quickLaunchCommands();

struct Target {
    RemotePtr remote;
    RemoteBranchPtr remoteBranch;
    bool chosen = false; // the user picked the branch; else it is the upstream
};
// The pull job with the options stored in the user defaults, for a tab that shows a repository.
// `fromSheet`: the user chose it in the sheet, and is told when it was cancelled too.
CommandSupport::JobRequest job(SheetHost& host, const Target& target, bool fromSheet);

} // namespace Pull

} // namespace krel
