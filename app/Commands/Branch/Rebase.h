#pragma once

#include "Commands/CommandDescriptor.h"
#include "Commands/CommandSheets.h"

namespace krel {

class RepositoryController;

// Shows the rebase sheet for a branch onto a reference or a commit.
class Rebase {
public:
    void execute(RepositoryController* controller, std::shared_ptr<const Branch> branch, GitPointPtr rebaseOn) const;
    static const std::vector<CommandDescriptor>& quickLaunchCommands();
};

} // namespace krel
