#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Repository/Subdomain.h"

namespace krel {

class RepositoryController;
class RepositoryDocument;
class SheetHost;

// Moves a local branch forward to its upstream as it is known locally, as a job. A branch with
// commits its upstream lacks is refused, never moved back.
namespace FastForward {

void execute(SheetHost& host, LocalBranchPtr branch);
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace FastForward

// The upstream of a branch among the loaded remote branches; null when it has none or it is
// not loaded.
RemoteBranchPtr loadedUpstream(const RepositoryDocument& document, const LocalBranch& branch);

// What moving a branch changes: the references and revisions, and HEAD for the current branch.
Subdomain bitsAfterMoving(const LocalBranch& branch);

} // namespace krel
