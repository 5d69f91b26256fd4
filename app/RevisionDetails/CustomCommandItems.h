#pragma once

#include "Git/CustomCommands/CustomCommand.h"
#include "Git/CustomCommands/CustomCommandEnvironment.h"

class QMenu;

namespace krel {

class RepositoryController;

// The user's custom commands of `target` at the end of `menu`, after a separator: a name with
// slashes places its item in nested submenus. Commands for Windows are left out.
void addCustomCommandItems(QMenu* menu, RepositoryController* controller, CustomCommand::Target target,
                           const CustomCommandEnvironment& environment);

} // namespace krel
