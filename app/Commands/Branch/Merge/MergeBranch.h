#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/LocalBranch.h"
#include "Commands/RevisionRow.h"

namespace krel {

class RepositoryController;

// Shows the merge sheet for a reference into a local branch. A failed merge brings the commit
// view (with its conflicts) to the front before the error; a squash or no-commit merge shows
// the commit view with the message to write.
class MergeBranch {
public:
    void execute(RepositoryController* controller, ReferencePtr source, LocalBranchPtr destination) const;
    // "Merge into '<current branch>'…" for a row with a branch label that HEAD does not reach
    // (or any such row while the list is filtered): merges its first branch.
    void addMenuItems(QMenu* menu, RepositoryController* controller, const RevisionRow& row) const;
    static const std::vector<CommandDescriptor>& quickLaunchCommands();
};

} // namespace krel
