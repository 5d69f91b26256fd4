#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"

namespace krel {

class RepositoryController;

// The one place that decides how a branch is checked out: the worktree that has it opens in its
// tab; a remote branch goes through the branch tracking it (or the track sheet when none does),
// with a fast-forward or a sync when the two have moved apart; a clean work tree checks out at
// once as a job, local changes go through the checkout sheet.
class CheckoutBranch {
public:
    void execute(RepositoryController* controller, std::shared_ptr<const Branch> branch) const;
    void checkoutLocalBranch(RepositoryController* controller, LocalBranchPtr branch,
                             RemoteBranchPtr fastForwardTo = nullptr) const;
    void showCheckoutAndSyncSheet(RepositoryController* controller, LocalBranchPtr localBranch,
                                  RemoteBranchPtr remoteBranch) const;
    static const std::vector<CommandDescriptor>& quickLaunchCommands();

private:
    // False when no worktree has the branch checked out.
    bool openWorktreeOf(RepositoryController* controller, const LocalBranch& branch) const;
    void route(RepositoryController* controller, LocalBranchPtr tracking, RemoteBranchPtr remoteBranch, int ahead,
               int behind) const;
};

} // namespace krel
