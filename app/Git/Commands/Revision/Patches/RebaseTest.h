#pragma once

#include "Git/Refs/Reference.h"
#include "GitValues/GitResult.h"

#include <QString>

namespace krel {
class GitModule;
}

namespace krel::git::revisions {

// Whether rebasing a reference onto a revision would stop on a conflict, found without touching
// the work tree, the index or any reference. The "likely" answers judge a branch too long to be
// replayed commit by commit by merging its tip: a conflict one commit meets and a later one
// undoes, or one only the order of the commits brings, is missed.
enum class RebaseTestResult { success, conflict, unknown, likelySuccess, likelyConflict };

GitResult<RebaseTestResult> testRebase(const GitModule& gitModule, const Reference& src, const QString& dst);

} // namespace krel::git::revisions
