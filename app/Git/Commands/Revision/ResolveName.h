#pragma once

#include "Git/Refs/Reference.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"

#include <QList>

namespace krel::git::revisions {

// The commit (or other object) a name stands for: a revision expression or a pseudo-reference
// such as REVERT_HEAD.
GitResult<Sha> revisionSha(const GitModule& gitModule, const QString& name);
// The commit a name stands for, as one of the given references when one points there.
GitResult<ReferencePtr> resolveName(const GitModule& gitModule, const QList<ReferencePtr>& references,
                                    const QString& name);
// The reference at `sha` whose name passes `accept`, else an unnamed one shown by its short id.
ReferencePtr referenceFor(const Sha& sha, const QList<ReferencePtr>& references,
                          const std::function<bool(const Reference&)>& accept = {});

} // namespace krel::git::revisions
