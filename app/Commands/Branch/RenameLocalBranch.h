#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/LocalBranch.h"

namespace krel {

class SheetHost;

// Shows the sheet that renames a local branch, with a proposed name when one is given.
namespace RenameLocalBranch {

void execute(SheetHost& host, LocalBranchPtr branch, std::optional<QString> newName = std::nullopt);
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace RenameLocalBranch

} // namespace krel
