#pragma once

#include "Git/Repository/Worktree.h"

namespace krel {

class SheetHost;

// Shows the sheet that removes a linked worktree; once removed, the tab that still showed it
// closes and the repository is refreshed. A failed or cancelled removal refreshes nothing.
namespace RemoveWorktree {

void execute(SheetHost& host, const Worktree& worktree);

} // namespace RemoveWorktree

} // namespace krel
