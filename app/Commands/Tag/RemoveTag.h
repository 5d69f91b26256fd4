#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/Tag.h"

namespace krel {

class SheetHost;

// Shows the sheet that deletes tags, locally and, when asked, on the remotes; afterwards the
// commit of the first one is selected.
namespace RemoveTag {

void execute(SheetHost& host, std::vector<TagPtr> tags);
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace RemoveTag

} // namespace krel
