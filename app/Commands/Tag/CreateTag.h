#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/GitPoint.h"
#include "Git/Refs/Tag.h"
#include "Git/Remotes/Remote.h"

namespace krel {

class SheetHost;

// Shows the sheet that creates a tag at a point: the given one, else the current branch, else
// the HEAD commit; afterwards the tagged commit is selected.
namespace CreateTag {

void execute(SheetHost& host, GitPointPtr revision = nullptr);
void showCreateTagSheet(SheetHost& host, QList<TagPtr> tags, std::vector<RemotePtr> remotes, GitPointPtr gitPoint);
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace CreateTag

} // namespace krel
