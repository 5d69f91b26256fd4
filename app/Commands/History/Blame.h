#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/Sha.h"

#include <optional>
#include <vector>

namespace krel {

class SheetHost;

// "Blame…": a window that shows who last changed each line of a file, at a revision or at the
// newest one; each call opens a new window.
namespace Blame {

// With a revision the window lists the history of the branch that holds it, so that later
// revisions can be reached too.
void execute(SheetHost& host, const ChangedFile& file, const std::optional<Sha>& sha = std::nullopt);
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace Blame

} // namespace krel
