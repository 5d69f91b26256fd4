#pragma once

#include "Commands/CommandDescriptor.h"

#include <QString>

#include <vector>

namespace krel {

class SheetHost;

// Releases the LFS lock of one file (never with force) as a job; a failure is shown, nothing is refreshed.
namespace LfsUnlock {

void execute(SheetHost& host, const QString& path);
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace LfsUnlock

} // namespace krel
