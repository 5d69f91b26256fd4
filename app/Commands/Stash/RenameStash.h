#pragma once

#include "GitValues/StashRevision.h"

namespace krel {

class RepositoryController;

// Shows the sheet that changes a stash's message; the sheet reports its own failures.
class RenameStash {
public:
    void execute(RepositoryController* controller, StashPtr stash) const;
};

} // namespace krel
