#pragma once

#include "Git/Patch/Diff.h"

namespace krel {

class RepositoryController;

// Stages the lines or hunks selected in a diff of uncommitted changes, then reads again what
// that touched: the whole working-tree status for a new or untracked file, else that file's.
class StagePatchCommand {
public:
    // `partial` is one file's diff reduced to the selection, as built for staging.
    void execute(RepositoryController* controller, const Diff& partial, bool isNewOrUntracked) const;
};

} // namespace krel
