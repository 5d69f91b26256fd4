#pragma once

#include "Git/Refs/RepositoryReferences.h"

namespace krel {

class RepositoryController;

// Stores all local changes in the stash list while the work tree keeps them: through the
// snapshot sheet, or at once as a job.
class SaveSnapshot {
public:
    void execute(RepositoryController* controller, bool direct) const;

    // The current branch's name, else HEAD's seven-digit id, else empty.
    static QString branchName(const RepositoryReferences& references);
};

} // namespace krel
