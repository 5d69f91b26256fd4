#pragma once

namespace krel {

class SheetHost;

// Shows the sheet that adds a linked worktree, then refreshes everything.
namespace AddWorktree {

void execute(SheetHost& host);

} // namespace AddWorktree

} // namespace krel
