#pragma once

#include "Git/Repository/Worktree.h"

#include <vector>

namespace krel {

class RepositoryController;

// Shows worktrees of the repository in tabs: the tab that already shows one is activated,
// otherwise a tab opens beside the repository's.
class OpenWorktree {
public:
    void execute(RepositoryController* controller, const std::vector<Worktree>& worktrees) const;
};

} // namespace krel
