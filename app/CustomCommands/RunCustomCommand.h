#pragma once

#include "Git/CustomCommands/CustomCommand.h"
#include "Git/CustomCommands/CustomCommandEnvironment.h"

namespace krel {

class RepositoryController;

// The repository command behind every custom-command menu item: asks before an untrusted shared
// command, then shows the command's dialog or runs its action.
class RunCustomCommand {
public:
    static void execute(RepositoryController* controller, const CustomCommandPtr& command,
                        const CustomCommandEnvironment& env);
};

} // namespace krel
