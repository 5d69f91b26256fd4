#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Revision.h"

#include <QList>

#include <optional>

namespace krel {
class GitModule;
}

// The commits a patch of `src` (else `dst` alone) to `dst` holds, newest first, each with its
// subject only: the author is a placeholder and the date the moment of the query.
class GetPatchSubjectsGitCommand {
public:
    static krel::GitResult<QList<krel::RevisionPtr>> execute(const krel::GitModule& gitModule, const krel::Sha& dst,
                                                       const std::optional<krel::Sha>& src = std::nullopt);
};
