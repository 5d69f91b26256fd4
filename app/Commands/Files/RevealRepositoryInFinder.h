#pragma once

#include "Commands/CommandDescriptor.h"

namespace krel {

class SheetHost;

// "Open in File Manager" of the repository: its work tree.
namespace RevealRepositoryInFinder {

void execute(SheetHost& host);
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace RevealRepositoryInFinder

} // namespace krel
