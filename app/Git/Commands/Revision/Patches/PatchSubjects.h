#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Revision.h"

#include <QList>

#include <optional>

namespace krel {
class GitModule;
}

namespace krel::git::revisions {

// The commits a patch of `src` (else `dst` alone) to `dst` holds, newest first, each with its
// subject only: the author is a placeholder and the date the moment of the query.
GitResult<QList<RevisionPtr>> patchSubjects(const GitModule& gitModule, const Sha& dst,
                                            const std::optional<Sha>& src = std::nullopt);

} // namespace krel::git::revisions
