#pragma once

#include "Commands/CommandDescriptor.h"

namespace krel {

class RepositoryController;

// Stashes the local changes through the stash sheet, or at once (untracked files too while
// the sheet's choice says so).
class SaveStash {
public:
    void execute(RepositoryController* controller, bool direct) const;
    static const std::vector<CommandDescriptor>& quickLaunchCommands();
};

} // namespace krel
