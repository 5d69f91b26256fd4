#pragma once

#include "GitValues/Sha.h"
#include "GitValues/GitResult.h"

#include <optional>

class GitModule;

namespace git::revisions {

// The first parent of a commit; none for a root commit.
krel::GitResult<std::optional<Sha>> firstParent(const GitModule& gitModule, const Sha& sha);

} // namespace git::revisions
