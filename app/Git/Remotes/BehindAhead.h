#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <utility>

namespace krel {

class GitModule;

// (commits only `first` reaches, commits only `second` reaches), counted by the core library on
// the main repository's git directory, so that a linked worktree counts the shared history. For
// a local branch and its upstream that reads (ahead, behind). Equal ids give (0, 0) unread.
krel::GitResult<std::pair<int, int>> behindAhead(const GitModule& gitModule, const Sha& first, const Sha& second);

} // namespace krel
