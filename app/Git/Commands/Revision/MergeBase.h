#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

namespace krel {
class GitModule;
}

namespace krel::git::revisions {

// The best common ancestor of two commits; git's failure when they have none.
GitResult<Sha> mergeBase(const GitModule& gitModule, const Sha& first, const Sha& second);

} // namespace krel::git::revisions
