#pragma once

#include "object_db/commit_info_cache.h"
#include "utils/oid.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace bt {

// What a walk's starts reach among the commits a cache holds, found through the places its
// tables link, without a lookup by id.
struct HeldReach {
    std::vector<uint64_t> reached; // a bit per held place
    size_t count = 0;
    // The starts, and the parents of reached commits, that the cache does not hold: each once.
    std::vector<Oid> unheld;
};

// The parents of commits on the shallow list are not followed.
HeldReach reach_held(const HeldCommits& held, const std::vector<Oid>& starts, const std::vector<uint32_t>& startPlaces,
                     const std::unordered_set<Oid, OidHash>& shallow);

} // namespace bt
