#pragma once

#include "Commands/CommandDescriptor.h"

namespace krel {

class SheetHost;

// Stashes the local changes through the stash sheet, or at once (untracked files too while
// the sheet's choice says so).
namespace SaveStash {

void execute(SheetHost& host, bool direct);
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace SaveStash

} // namespace krel
