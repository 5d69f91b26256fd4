#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Commands/Bisect/Bisect.h"

#include <vector>

namespace krel {

class SheetHost;

// git's bisect steps as jobs without a sheet; the step that finds the culprit reports it
// through the error sheet.
namespace Bisect {

using Action = git::bisect::Step;

void execute(SheetHost& host, Action action);
QString word(Action action);
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace Bisect

} // namespace krel
