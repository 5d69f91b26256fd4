#pragma once

#include "Git/Repository/Worktree.h"

#include <vector>

namespace krel {

class SheetHost;

// Shows worktrees of the repository in tabs: the tab that already shows one is activated,
// otherwise a tab opens beside the repository's.
namespace OpenWorktree {

void execute(SheetHost& host, const std::vector<Worktree>& worktrees);

} // namespace OpenWorktree

} // namespace krel
