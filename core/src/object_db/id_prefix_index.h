#pragma once

#include "object_db/pack_file.h"

#include <optional>
#include <vector>

namespace bt {

// Where each two-byte id prefix starts in a pack's sorted id table. A lookup then searches a
// bucket of a few dozen ids instead of the fanout's thousands: fewer cache misses in a large
// index. Made by reading the table once, so worth it for a pass that looks up much of a large pack.
class IdPrefixIndex {
public:
    explicit IdPrefixIndex(const PackFile& pack);

    std::optional<uint32_t> position_of(const Oid& id) const;
    // Starts loading where a lookup of the id will read first, so that work done meanwhile hides
    // the cache misses.
    void prefetch(const Oid& id) const;

private:
    const PackFile& pack_;
    std::vector<uint32_t> starts_; // one per prefix and one past the last
};

} // namespace bt
