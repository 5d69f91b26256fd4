#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/GitPoint.h"
#include "Commands/RevisionRow.h"

namespace krel {

class SheetHost;

// Shows the sheet that creates a branch at a point: the given one, else the current branch,
// else the HEAD commit.
namespace CreateBranch {

void execute(SheetHost& host, GitPointPtr revision = nullptr);
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace CreateBranch

} // namespace krel
