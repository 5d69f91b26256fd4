#pragma once

#include "Commands/CommandDescriptor.h"
#include "Commands/CommandSheets.h"

namespace krel {

class RepositoryController;

// Shows the merge sheet for a reference into a local branch. A failed merge brings the commit
// view (with its conflicts) to the front before the error; a squash or no-commit merge shows
// the commit view with the message to write.
class MergeBranch {
public:
    void execute(RepositoryController* controller, ReferencePtr source, LocalBranchPtr destination) const;
    static const std::vector<CommandDescriptor>& quickLaunchCommands();
};

} // namespace krel
