#pragma once

#include "GitValues/Sha.h"
#include "GitValues/GitResult.h"

#include <optional>

namespace krel {
class GitModule;
}

namespace krel::git::revisions {

// The first parent of a commit; none for a root commit.
GitResult<std::optional<Sha>> firstParent(const GitModule& gitModule, const Sha& sha);

} // namespace krel::git::revisions
