#pragma once

#include "Git/CustomCommands/CustomCommand.h"
#include "Git/CustomCommands/CustomCommandEnvironment.h"

namespace krel {

class SheetHost;

// The repository command behind every custom-command menu item: asks before an untrusted shared
// command, then shows the command's dialog or runs its action.
namespace RunCustomCommand {

void execute(SheetHost& host, const CustomCommandPtr& command, const CustomCommandEnvironment& env);

} // namespace RunCustomCommand

} // namespace krel
