#pragma once

#include "object_db/object/oid_list.h"
#include "utils/oid.h"

#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace bt {

struct CommitInfo {
    // A commit read from its object has no known generation.
    static constexpr uint64_t UnknownGeneration = 0x7FFFFFFFFFFFFFFFull;

    OidList parents;
    uint64_t generation = UnknownGeneration;
    int64_t committer_time = 0;
};

// What earlier calls learnt about a repository's commits; shared by every call that passes the
// same handle. Entries are added, never removed.
class CommitInfoCache {
public:
    explicit CommitInfoCache(std::string label) : label_(std::move(label)) {}

    std::optional<CommitInfo> find(const Oid& id) const;
    void insert(const Oid& id, const CommitInfo& info);
    const std::string& label() const { return label_; }

private:
    std::string label_;
    mutable std::shared_mutex mutex_;
    std::unordered_map<Oid, CommitInfo, OidHash> map_;
};

} // namespace bt
