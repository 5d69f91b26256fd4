#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"

namespace krel {

class SheetHost;

// The one place that decides how a branch is checked out: the worktree that has it opens in its
// tab; a remote branch goes through the branch tracking it (or the track sheet when none does),
// with a fast-forward or a sync when the two have moved apart; a clean work tree checks out at
// once as a job, local changes go through the checkout sheet.
namespace CheckoutBranch {

void execute(SheetHost& host, std::shared_ptr<const Branch> branch);
void checkoutLocalBranch(SheetHost& host, LocalBranchPtr branch, RemoteBranchPtr fastForwardTo = nullptr);
void showCheckoutAndSyncSheet(SheetHost& host, LocalBranchPtr localBranch, RemoteBranchPtr remoteBranch);
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace CheckoutBranch

} // namespace krel
