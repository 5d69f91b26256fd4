#pragma once

#include "Git/Repository/Worktree.h"

namespace krel {

class RepositoryController;

// Shows the sheet that removes a linked worktree; once removed, the tab that still showed it
// closes and the repository is refreshed. A failed or cancelled removal refreshes nothing.
class RemoveWorktree {
public:
    void execute(RepositoryController* controller, const Worktree& worktree) const;
};

} // namespace krel
