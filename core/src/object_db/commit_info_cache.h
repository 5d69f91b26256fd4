#pragma once

#include "object_db/object/oid_list.h"
#include "utils/oid.h"
#include "utils/oid_index_map.h"

#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

namespace bt {

struct CommitInfo {
    // A commit read from its object has no known generation.
    static constexpr uint64_t UnknownGeneration = 0x7FFFFFFFFFFFFFFFull;

    OidList parents;
    uint64_t generation = UnknownGeneration;
    int64_t committer_time = 0;
};

// What earlier calls learnt about a repository's commits; shared by every call that passes the
// same handle. Entries are added, never removed, and never change: a commit's parents and time
// are fixed by its id. Held flat (ids, compact records and one parent pool) because a large
// repository's walk fills it with millions of commits.
class CommitInfoCache {
public:
    explicit CommitInfoCache(std::string label) : label_(std::move(label)), index_(ids_) {}

    std::optional<CommitInfo> find(const Oid& id) const;
    void insert(const Oid& id, const CommitInfo& info);
    const std::string& label() const { return label_; }

private:
    struct Record {
        uint64_t generation;
        int64_t committerTime;
        uint32_t parentBegin; // into parents_; the next record's begin ends it
    };

    std::string label_;
    mutable std::shared_mutex mutex_;
    std::vector<Oid> ids_;
    OidIndexMap index_;
    std::vector<Record> records_;
    std::vector<Oid> parents_;
};

} // namespace bt
