#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Repository/Submodule.h"

#include <QString>

#include <vector>

class QMenu;

namespace krel {

class SheetHost;

// "Open in Terminal": a repository folder in the terminal chosen in the preferences.
namespace OpenRepositoryInTerminal {

// Starts the terminal in the folder, detached; false when no terminal can start.
bool execute(const QString& folder);
// The work tree; a terminal that cannot start is reported on the tab.
void execute(SheetHost& host);
// The submodule menu's item, for exactly one selected submodule.
void addMenuItems(QMenu* menu, SheetHost& host, const std::vector<Submodule>& submodules);
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace OpenRepositoryInTerminal

} // namespace krel
