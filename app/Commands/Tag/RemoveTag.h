#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/Tag.h"

namespace krel {

class RepositoryController;

// Shows the sheet that deletes tags, locally and, when asked, on the remotes; afterwards the
// commit of the first one is selected.
class RemoveTag {
public:
    void execute(RepositoryController* controller, std::vector<TagPtr> tags) const;
    static const std::vector<CommandDescriptor>& quickLaunchCommands();
};

} // namespace krel
