#pragma once

#include "object_db/identity_cache.h"
#include "object_db/object_db.h"

#include <string>
#include <vector>

namespace bt {

struct StashRecord {
    Oid oid{};
    Oid parent{};
    size_t author = 0; // index into the identity cache
    uint64_t authorTime = 0;
    std::string message; // the first paragraph on one line
};

// The stashes of the stash reflog, newest first; an absent reflog is no stash at all.
Result<std::vector<StashRecord>> read_stashes(const ObjectDb& db, const std::string& gitDir, IdentityCache& identities);

} // namespace bt
