#pragma once

#include "GitValues/Sha.h"
#include "GitValues/GitResult.h"

#include <optional>

namespace krel {
class GitModule;
}

namespace krel::git::revisions {

// The first parent of a commit; none for a root commit.
krel::GitResult<std::optional<krel::Sha>> firstParent(const krel::GitModule& gitModule, const krel::Sha& sha);

} // namespace krel::git::revisions
