#pragma once

#include "Git/Refs/Reference.h"

namespace krel {

class RepositoryController;

// Opens the sheet that merges the checked-out branch into the main branch; afterwards the list
// selects the commit the main branch held before.
class LeanBranchingFinish {
public:
    void execute(RepositoryController* controller, const ReferencePtr& mainBranch) const;
};

} // namespace krel
