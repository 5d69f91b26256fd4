#pragma once

#include "GitValues/GitResult.h"

#include <QString>

namespace krel {
class GitModule;
}

// Whether merging `theirs` into `ours` would conflict, found by git's own merge machinery
// without touching the work tree, the index or any reference (only objects are written).
// Fails when git cannot merge the two at all (an unknown name, unrelated histories).
krel::GitResult<bool> mergeWouldConflict(const krel::GitModule& gitModule, const QString& ours, const QString& theirs);
