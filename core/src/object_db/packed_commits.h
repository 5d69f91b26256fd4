#pragma once

#include "object_db/commit_info_cache.h"
#include "object_db/object_db.h"
#include "utils/result.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace bt {

// Adds to the cache every commit stored whole in the commit section that git writes at the start
// of a large pack, read on the work pool in the pack's own order: streaming reads instead of one
// dependent chain of misses a commit, as a walk along parents has. Oldest first, so that each
// parent is held when its child comes. Packs that are small or whose objects are not laid out
// commits first are passed over, as are deltas, damaged objects and loose commits: a reader that
// meets those reads them itself. Fails with Error::canceled() once `canceled` (may be empty)
// answers true or the cache is released. Gives how many commits it read.
struct PackPassSettings {
    // Smaller packs are passed over: a walk's own reads are quick enough there.
    uint32_t fromObjects = uint32_t(1) << 16;
    // A pack is read in pieces of this many bytes: small enough that the workers share the
    // commit section of a large history evenly, large enough that each reads along its pages.
    uint64_t pieceBytes = uint64_t(1) << 18;
};
Result<size_t> read_packed_commits(const ObjectDb& db, const std::weak_ptr<CommitInfoCache>& cache,
                                   const std::function<bool()>& canceled, const PackPassSettings& settings = {});

} // namespace bt
