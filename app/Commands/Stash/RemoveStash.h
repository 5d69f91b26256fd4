#pragma once

#include "GitValues/StashRevision.h"

namespace krel {

class RepositoryController;

// Shows the sheet that deletes stashes.
class RemoveStash {
public:
    void execute(RepositoryController* controller, std::vector<StashPtr> stashes) const;
};

} // namespace krel
