#pragma once

namespace krel {

class SheetHost;

// Lets git forget the worktrees whose folders are gone, then refreshes the repository.
namespace PruneWorktrees {

void execute(SheetHost& host);

} // namespace PruneWorktrees

} // namespace krel
