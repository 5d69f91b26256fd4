#pragma once

namespace krel {

class RepositoryController;

// Lets git forget the worktrees whose folders are gone, then refreshes the repository.
class PruneWorktrees {
public:
    void execute(RepositoryController* controller) const;
};

} // namespace krel
