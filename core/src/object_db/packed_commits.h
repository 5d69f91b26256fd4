#pragma once

#include "object_db/commit_info_cache.h"
#include "object_db/object_db.h"
#include "utils/result.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace bt {

// Adds to the cache every commit stored whole in a large pack, read on the work pool in the
// pack's own order: streaming reads instead of one dependent chain of misses a commit, as a walk
// along parents has. Of a pack that git wrote only the commit section at its start is read; one
// that mixes commits with trees and blobs, as fast-import writes, is read whole where it holds
// little else. Oldest first, so that each parent is held when its child comes. Small packs and
// packs of mostly other objects are passed over, as are deltas, damaged objects and loose
// commits: a reader that meets those reads them itself. Fails with Error::canceled() once
// `canceled` (may be empty) answers true or the cache is released. Gives how many commits it read.
struct PackPassSettings {
    // Smaller packs are passed over: a walk's own reads are quick enough there.
    uint32_t fromObjects = uint32_t(1) << 16;
    // A pack is read in pieces of this many bytes: small enough that the workers share the
    // commits of a large history evenly, large enough that each reads along its pages.
    uint64_t pieceBytes = uint64_t(1) << 18;
};
Result<size_t> read_packed_commits(const ObjectDb& db, const std::weak_ptr<CommitInfoCache>& cache,
                                   const std::function<bool()>& canceled, const PackPassSettings& settings = {});

} // namespace bt
