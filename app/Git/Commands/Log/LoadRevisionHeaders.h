#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Revision.h"
#include "GitValues/RevisionHeader.h"
#include "GitValues/Sha.h"

#include <vector>

namespace krel {
class GitModule;
}

namespace krel::git::log {

// Author, date and message of each commit, read by the core in parallel, in the order of `shas`.
// A linked worktree's commits are read from the main repository's object database.
GitResult<std::vector<RevisionHeader>> loadRevisionHeaders(const GitModule& gitModule, const std::vector<Sha>& shas);

// The same commits as revisions; nothing for any of them when one cannot be read.
GitResult<std::vector<RevisionPtr>> loadRevisions(const std::vector<Sha>& shas, const GitModule& gitModule);

} // namespace krel::git::log
