#pragma once

#include "Commands/CommandDescriptor.h"

namespace krel {

class RepositoryController;

// "Open in File Manager" of the repository: its work tree.
class RevealRepositoryInFinder {
public:
    void execute(RepositoryController* controller) const;
    static const std::vector<CommandDescriptor>& quickLaunchCommands();
};

} // namespace krel
