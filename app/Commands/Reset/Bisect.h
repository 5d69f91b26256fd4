#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Commands/Bisect/Bisect.h"

#include <vector>

namespace krel {

class RepositoryController;

// git's bisect steps as jobs without a sheet; the step that finds the culprit reports it
// through the error sheet.
class Bisect {
public:
    using Action = git::bisect::Step;

    void execute(RepositoryController* controller, Action action) const;
    static QString word(Action action);
    static const std::vector<CommandDescriptor>& quickLaunchCommands();
};

} // namespace krel
