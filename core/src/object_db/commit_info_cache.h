#pragma once

#include "object_db/object/oid_list.h"
#include "utils/append_only_table.h"
#include "utils/oid.h"
#include "utils/oid_index_map.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

namespace bt {

struct CommitInfo {
    // A commit read from its object has no known generation.
    static constexpr uint64_t UnknownGeneration = 0x7FFFFFFFFFFFFFFFull;
    // A commit read only as far as its parents: a walk in graph order needs no other dates than
    // those of its starts, and the rest of the line costs a fair part of a read.
    static constexpr int64_t UnknownTime = INT64_MIN;

    OidList parents;
    uint64_t generation = UnknownGeneration;
    int64_t committer_time = 0;
};

// Commits read together from their objects, added to the cache at once. Commit i's parents
// are parents[parentEnds[i - 1] (0 for the first) .. parentEnds[i]).
struct CommitBatch {
    std::vector<Oid> ids;
    std::vector<int64_t> committerTimes;
    std::vector<uint32_t> parentEnds;
    std::vector<Oid> parents;

    void add(const Oid& id, int64_t committerTime, const OidList& commitParents);
};

// The cache's tables. Commit i's parents are parents[parentBegin[i] .. parentBegin[i + 1]), each
// its parent's place in ids, or OidIndexMap::kNone for one the cache did not hold when its child
// came. Entries never move or change, so a walk reads those it was shown while the cache grows.
struct CommitTables {
    AppendOnlyTable<Oid> ids;
    // Commits read from objects have no generation to keep. A time held as unknown is learnt in
    // place once read: `load` it.
    AppendOnlyTable<int64_t> committerTimes;
    AppendOnlyTable<uint32_t> parentBegin;
    AppendOnlyTable<uint32_t> parents;
};

// A parent a cache did not hold when its child came: its slot in the parent table, its id and its
// place in the cache when the commits were handed out (kNone while it is not held).
struct UnheldParent {
    uint32_t at;
    Oid id;
    uint32_t place;
};

// The first `count` commits of a cache, numbered by their place in it, for one walk to read
// without a lock and without a copy.
struct HeldCommits {
    std::shared_ptr<const CommitTables> tables;
    uint32_t count = 0;
    std::vector<UnheldParent> unheld; // ascending by slot
};

// What earlier calls learnt about a repository's commits; shared by every call that passes the
// same handle. Entries are added, never removed, and never change but for a time held as unknown
// being learnt: a commit's parents and time are fixed by its id. Held flat (ids, times and one
// parent pool of places in the id table) because a large repository's walk fills it with millions
// of commits.
class CommitInfoCache {
public:
    explicit CommitInfoCache(std::string label);

    // None for a commit whose time is not known yet.
    std::optional<CommitInfo> find(const Oid& id) const;
    // The same into the caller's buffers, for lookups one after another; false when absent.
    bool find(const Oid& id, std::vector<Oid>& parents, int64_t& committerTime) const;
    // The parents alone, of a commit whose time may be unknown.
    bool find_parents(const Oid& id, std::vector<Oid>& parents) const;
    void insert(const Oid& id, const CommitInfo& info);
    // Ids already present are passed over, but for a time they were held without.
    void insert(const CommitBatch& batch);
    // How many commits are held without their time.
    size_t without_time() const;
    // Makes room for this many commits in all: growing the index a step at a time moves every
    // entry again at each step.
    void reserve(size_t count);
    // Every commit held so far.
    HeldCommits held() const;
    // A commit's place in the tables, or OidIndexMap::kNone.
    uint32_t place_of(const Oid& id) const;
    // The same for many, under one lock.
    std::vector<uint32_t> places_of(const std::vector<Oid>& ids) const;
    const std::string& label() const { return label_; }
    size_t size() const;

private:
    // `parentAt(k)` is the id of parent k.
    template <class ParentAt>
    void add(const Oid& id, int64_t committerTime, size_t parentCount, ParentAt parentAt);
    Oid parent_id(size_t at) const;
    void parents_at(uint32_t at, std::vector<Oid>& parents) const;

    std::string label_;
    mutable std::shared_mutex mutex_;
    std::shared_ptr<CommitTables> tables_;
    BasicOidIndexMap<AppendOnlyTable<Oid>> index_;
    // The ids of parents held as kNone, by their slot (ascending).
    std::vector<std::pair<uint32_t, Oid>> unheld_;
    size_t withoutTime_ = 0;
};

} // namespace bt
