#pragma once

namespace krel {

class RepositoryController;

// Shows the sheet that adds a linked worktree, then refreshes everything.
class AddWorktree {
public:
    void execute(RepositoryController* controller) const;
};

} // namespace krel
