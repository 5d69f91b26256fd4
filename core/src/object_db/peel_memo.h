#pragma once

#include "utils/oid.h"

#include <shared_mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace bt {

// What earlier reads of a repository's references learnt by peeling its tags. An object's id
// fixes its content, so an answer never goes stale; a refresh that finds nothing new then
// reads no tag objects at all. Shared by all threads of the process and bounded in size.
class PeelMemo {
public:
    static PeelMemo& shared();

    std::optional<Oid> find(const std::string& gitDir, const Oid& id) const;
    void insert(const std::string& gitDir, const Oid& id, const Oid& peeled);

    static constexpr size_t MaxEntries = size_t(1) << 20;

private:
    mutable std::shared_mutex mutex_;
    std::unordered_map<std::string, std::unordered_map<Oid, Oid, OidHash>> byRepository_;
    size_t entries_ = 0;
};

} // namespace bt
