#pragma once

#include "Git/CustomCommands/CustomCommand.h"
#include "Git/CustomCommands/CustomCommandEnvironment.h"

class QMenu;

namespace krel {

class RepositoryController;

// The repository command behind every custom-command menu item: asks before an untrusted shared
// command, then shows the command's dialog or runs its action.
class RunCustomCommand {
public:
    static void execute(RepositoryController* controller, const CustomCommandPtr& command,
                        const CustomCommandEnvironment& env);
    // One item per command that runs on this system (not the Windows-only ones), inserted from
    // `position` on; a name's "/"-separated parts before the last are submenus. Each item runs
    // `execute` with `env`, so shared commands are confirmed as everywhere else.
    static void addMenuItems(QMenu* menu, RepositoryController* controller, const CustomCommands& commands,
                             const CustomCommandEnvironment& env, int position);
};

} // namespace krel
