#pragma once

#include "Commands/CommandDescriptor.h"

#include <vector>

namespace krel {

class SheetHost;

// Shows the repository settings sheet; afterwards everything is re-read.
namespace ShowRepositorySettings {

void execute(SheetHost& host);
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace ShowRepositorySettings

} // namespace krel
