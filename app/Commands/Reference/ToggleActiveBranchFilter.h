#pragma once

namespace krel {

class RepositoryController;

// Clears the reference filter when one is on; otherwise shows only the current branch.
class ToggleActiveBranchFilter {
public:
    void execute(RepositoryController* controller) const;
};

} // namespace krel
