#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/LocalBranch.h"

namespace krel {

class RepositoryController;

// Shows the sheet that renames a local branch, with a proposed name when one is given.
class RenameLocalBranch {
public:
    void execute(RepositoryController* controller, LocalBranchPtr branch,
                 std::optional<QString> newName = std::nullopt) const;
    static const std::vector<CommandDescriptor>& quickLaunchCommands();
};

} // namespace krel
