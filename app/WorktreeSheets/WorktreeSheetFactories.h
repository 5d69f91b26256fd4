#pragma once

namespace krel {

// Lets the repository commands open the worktree and submodule sheets: add and remove a
// worktree, add a submodule.
void installWorktreeSheetFactories();

} // namespace krel
