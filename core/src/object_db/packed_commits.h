#pragma once

#include "object_db/commit_info_cache.h"
#include "object_db/object_db.h"
#include "utils/result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace bt {

// Adds to the cache every commit stored whole in a large pack, read on the work pool in the
// pack's own order: streaming reads instead of one dependent chain of misses a commit, as a walk
// along parents has. Of a pack that git wrote only the commit section at its start is read; one
// that mixes commits with trees and blobs, as fast-import writes, is read whole where it holds
// little else. Oldest first, so that each parent is held when its child comes. Small packs and
// packs of mostly other objects are passed over, as are deltas, damaged objects and loose
// commits: a reader that meets those reads them itself. Fails with Error::canceled() once
// `canceled` (may be empty) answers true or the cache is released. Gives how many commits it read.
// Commits are read through their committer dates where `dates` wants them, else only as far as
// their parents, their time held as unknown.
struct PackPassSettings {
    // Smaller packs are passed over: a walk's own reads are quick enough there.
    uint32_t fromObjects = uint32_t(1) << 16;
    // A pack is read in pieces of this many bytes: small enough that the workers share the
    // commits of a large history evenly, large enough that each reads along its pages.
    uint64_t pieceBytes = uint64_t(1) << 18;
};
// Whose dates a pass reads: every commit's, or those of a few (a walk in graph order needs only its
// starts' dates, to order them) and perhaps some others.
class DatesWanted {
public:
    static DatesWanted all() { return DatesWanted(); }
    static DatesWanted of(const std::vector<Oid>& ids);
    bool wants(const Oid& id) const
    {
        const uint32_t bit = key(id);
        return filter_.empty() || (filter_[bit / 64] >> (bit % 64) & 1);
    }

private:
    static constexpr unsigned kBits = 20;
    // Ids are evenly spread: their first bits key a filter that fits a core's cache.
    static uint32_t key(const Oid& id) { return uint32_t(id[0]) << 12 | uint32_t(id[1]) << 4 | id[2] >> 4; }
    std::vector<uint64_t> filter_; // empty for all
};

Result<size_t> read_packed_commits(const ObjectDb& db, const std::weak_ptr<CommitInfoCache>& cache,
                                   const std::function<bool()>& canceled, const DatesWanted& dates,
                                   const PackPassSettings& settings = {});

} // namespace bt
