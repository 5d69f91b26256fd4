#pragma once

#include "utils/oid.h"

#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bt {

// What earlier reads of a repository's references learnt by peeling its tags. An object's id
// fixes its content, so an answer never goes stale; a refresh that finds nothing new then
// reads no tag objects at all. Shared by all threads of the process and bounded in size.
// Asked and told a whole reading at a time: one lock per reading, not one per tag.
class PeelMemo {
public:
    static PeelMemo& shared();

    // The peeled id of each of `ids`, none where it is not known.
    std::vector<std::optional<Oid>> find(const std::string& gitDir, const std::vector<Oid>& ids) const;
    // Pairs of an id and its peeled id.
    void insert(const std::string& gitDir, const std::vector<std::pair<Oid, Oid>>& peeled);

    static constexpr size_t MaxEntries = size_t(1) << 20;

private:
    mutable std::shared_mutex mutex_;
    std::unordered_map<std::string, std::unordered_map<Oid, Oid, OidHash>> byRepository_;
    size_t entries_ = 0;
};

} // namespace bt
