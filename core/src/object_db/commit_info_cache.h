#pragma once

#include "object_db/object/oid_list.h"
#include "utils/oid.h"
#include "utils/oid_index_map.h"

#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

namespace bt {

struct CommitInfo {
    // A commit read from its object has no known generation.
    static constexpr uint64_t UnknownGeneration = 0x7FFFFFFFFFFFFFFFull;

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

// The commits of a cache numbered by their place in it, with their parents as those numbers,
// so that a walk of them needs no lookup by id. Commit i's parents are
// parents[parentBegin[i] .. parentBegin[i + 1]); a parent the cache does not hold is
// OidIndexMap::kNone there and listed in `unheld` with its place and id.
struct NumberedCommits {
    std::vector<Oid> ids;
    std::vector<uint32_t> idSlots; // an OidIndexMap's slots over `ids`
    std::vector<int64_t> committerTimes;
    std::vector<uint32_t> parentBegin;
    std::vector<uint32_t> parents;
    std::vector<std::pair<uint32_t, Oid>> unheld;
};

// What earlier calls learnt about a repository's commits; shared by every call that passes the
// same handle. Entries are added, never removed, and never change: a commit's parents and time
// are fixed by its id. Held flat (ids, compact records and one parent pool of places in the id
// table) because a large repository's walk fills it with millions of commits.
class CommitInfoCache {
public:
    explicit CommitInfoCache(std::string label) : label_(std::move(label)), index_(ids_) {}

    std::optional<CommitInfo> find(const Oid& id) const;
    // The same into the caller's buffers, for lookups one after another; false when absent.
    bool find(const Oid& id, std::vector<Oid>& parents, int64_t& committerTime) const;
    void insert(const Oid& id, const CommitInfo& info);
    // Ids already present are passed over.
    void insert(const CommitBatch& batch);
    // Every commit held.
    NumberedCommits numbered();
    const std::string& label() const { return label_; }
    size_t size() const;

private:
    // `parentAt(k)` is the id of parent k.
    template <class ParentAt>
    void add(const Oid& id, int64_t committerTime, size_t parentCount, ParentAt parentAt);
    Oid parent_id(size_t at) const;

    std::string label_;
    mutable std::shared_mutex mutex_;
    std::vector<Oid> ids_;
    OidIndexMap index_;
    // Commits read from objects have no generation to keep.
    std::vector<int64_t> committerTimes_;
    // Commit i's parents are parents_[parentBegin_[i] .. parentBegin_[i + 1]).
    std::vector<uint32_t> parentBegin_{0};
    // A parent's place in ids_; OidIndexMap::kNone for one the cache did not hold when its child
    // came, whose id is then in unheld_ by its place here (ascending).
    std::vector<uint32_t> parents_;
    std::vector<std::pair<uint32_t, Oid>> unheld_;
};

} // namespace bt
