#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"

#include <QString>

// Below the command areas: the revision, working-directory and status readers all compare with it.
namespace krel::git::revisions {

// The object `revision` names, or the empty tree when it names nothing: HEAD's parent in a
// first commit, HEAD before the first commit. Decided by git's exit status, not its message,
// which is in the user's language.
GitResult<QString> revisionOrEmptyTree(const GitModule& gitModule, const QString& revision);
// What amending HEAD is compared with: its first parent, or the empty tree for a first commit.
GitResult<QString> amendBase(const GitModule& gitModule);

} // namespace krel::git::revisions
