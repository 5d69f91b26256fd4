#pragma once

#include "Git/Refs/Branch.h"

#include <memory>

namespace krel {

class RepositoryController;

// Opens the sheet that starts a new branch on the main branch; the sheet creates and checks it out.
class LeanBranchingStart {
public:
    void execute(RepositoryController* controller, std::shared_ptr<const Branch> mainBranch) const;
};

} // namespace krel
