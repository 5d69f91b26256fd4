#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/LocalBranch.h"
#include "Commands/RevisionRow.h"

namespace krel {

class SheetHost;

// Shows the merge sheet for a reference into a local branch. A failed merge brings the commit
// view (with its conflicts) to the front before the error; a squash or no-commit merge shows
// the commit view with the message to write.
namespace MergeBranch {

void execute(SheetHost& host, ReferencePtr source, LocalBranchPtr destination);
// "Merge into '<current branch>'…" for a row with a branch label that HEAD does not reach
// (or any such row while the list is filtered): merges its first branch.
void addMenuItems(QMenu* menu, RepositoryController* controller, const RevisionRow& row);
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace MergeBranch

} // namespace krel
