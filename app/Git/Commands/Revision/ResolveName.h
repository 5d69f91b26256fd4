#pragma once

#include "Git/Refs/Reference.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"

#include <QList>

namespace krel::git::revisions {

// The commit (or other object) a name stands for: a revision expression or a pseudo-reference
// such as REVERT_HEAD.
GitResult<Sha> revisionSha(const GitModule& gitModule, const QString& name);
// The object `revision` names, or the empty tree when it names nothing: HEAD's parent in a
// first commit, HEAD before the first commit. Decided by git's exit status, not its message,
// which is in the user's language.
GitResult<QString> revisionOrEmptyTree(const GitModule& gitModule, const QString& revision);
// What amending HEAD is compared with: its first parent, or the empty tree for a first commit.
GitResult<QString> amendBase(const GitModule& gitModule);
// The commit a name stands for, as one of the given references when one points there.
GitResult<ReferencePtr> resolveName(const GitModule& gitModule, const QList<ReferencePtr>& references,
                                    const QString& name);
// The reference at `sha` whose name passes `accept`, else an unnamed one shown by its short id.
ReferencePtr referenceFor(const Sha& sha, const QList<ReferencePtr>& references,
                          const std::function<bool(const Reference&)>& accept = {});

} // namespace krel::git::revisions
