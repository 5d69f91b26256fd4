#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Revision.h"
#include "GitValues/RevisionHeader.h"
#include "GitValues/Sha.h"

#include <vector>

namespace krel {
class GitModule;
}

// Author, date and message of each commit, read by the core in parallel, in the order of `shas`.
// A linked worktree's commits are read from the main repository's object database.
krel::GitResult<std::vector<krel::RevisionHeader>> loadRevisionHeaders(const krel::GitModule& gitModule,
                                                                 const std::vector<krel::Sha>& shas);

// The same commits as revisions; nothing for any of them when one cannot be read.
krel::GitResult<std::vector<krel::RevisionPtr>> loadRevisions(const std::vector<krel::Sha>& shas, const krel::GitModule& gitModule);
