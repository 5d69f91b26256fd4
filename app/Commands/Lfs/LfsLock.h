#pragma once

#include "Commands/CommandDescriptor.h"

#include <QString>

#include <vector>

namespace krel {

class SheetHost;

// Locks one file (a path relative to the work tree) with Git LFS as a job; a failure is shown,
// nothing is refreshed.
namespace LfsLock {

void execute(SheetHost& host, const QString& path);
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace LfsLock

} // namespace krel
