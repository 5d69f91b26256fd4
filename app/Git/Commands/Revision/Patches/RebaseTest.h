#pragma once

#include "Git/Refs/Reference.h"
#include "GitValues/GitResult.h"

#include <QString>

namespace krel {
class GitModule;
}

namespace krel::git::revisions {

// Whether rebasing a reference onto a revision would stop on a conflict, found without touching
// the work tree, the index or any reference.
enum class RebaseTestResult { success, conflict, unknown };

GitResult<RebaseTestResult> testRebase(const GitModule& gitModule, const Reference& src, const QString& dst);

} // namespace krel::git::revisions
