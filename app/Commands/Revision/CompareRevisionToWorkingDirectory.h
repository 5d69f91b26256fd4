#pragma once

#include "GitValues/Sha.h"

namespace krel {

class RepositoryController;

// "Compare to Local Changes": the details pane shows a commit against the working tree.
class CompareRevisionToWorkingDirectory {
public:
    void execute(RepositoryController* controller, const Sha& sha) const;
};

} // namespace krel
