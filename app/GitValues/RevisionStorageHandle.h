#pragma once

#include <cstdint>

namespace krel {

// Names one row of a revision storage (or, with bit 31 set, of a stash list): the index in
// bits 0-22 and the owner's generation in bits 23-30, so a handle from a replaced storage
// does not silently name a row of its successor.
struct RevisionStorageHandle {
    static constexpr uint32_t indexMask = 0x7fffff;
    static constexpr uint32_t maxCount = indexMask; // the end handle must stay addressable
    static constexpr uint32_t stashBit = 0x80000000u;

    uint32_t val = 0;

    static RevisionStorageHandle make(uint8_t gen, uint32_t index, bool stash = false)
    {
        return {(stash ? stashBit : 0u) | (uint32_t(gen) << 23) | (index & indexMask)};
    }
    uint32_t index() const { return val & indexMask; }
    uint8_t gen() const { return uint8_t((val >> 23) & 0xff); }
    bool isStash() const { return (val & stashBit) != 0; }

    friend bool operator==(RevisionStorageHandle, RevisionStorageHandle) = default;
};

} // namespace krel
