#pragma once

#include "utils/oid.h"

#include <cstdint>
#include <optional>

namespace bt {

// The place of an id in a table of ids sorted ascending, 20 bytes each (a pack index's or a
// commit graph's), searched within [lo, hi) where the ids' bytes 1 to 8, read as a number, lie
// in [loKey, hiKey]; none when the table does not hold it there.
// Where such an id is likely to lie in [lo, hi), as read from its key: ids are spread evenly.
uint32_t guess_sorted_id_place(uint64_t key, uint32_t lo, uint32_t hi, uint64_t loKey, uint64_t hiKey);

std::optional<uint32_t> find_sorted_id(const uint8_t* ids, const Oid& id, uint32_t lo, uint32_t hi, uint64_t loKey,
                                       uint64_t hiKey);

} // namespace bt
