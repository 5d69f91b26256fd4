#pragma once

#include "Commands/CommandDescriptor.h"

#include <vector>

namespace krel {

class RepositoryController;

// Shows the repository settings sheet; afterwards everything is re-read.
class ShowRepositorySettings {
public:
    void execute(RepositoryController* controller) const;
    static const std::vector<CommandDescriptor>& quickLaunchCommands();
};

} // namespace krel
