#pragma once

#include "object_db/object/object_kind.h"

#include <array>
#include <cstdint>
#include <memory>

namespace bt {

// Recently resolved delta bases of one reading thread, so that objects deltified against the
// same base do not each inflate the whole chain again. Direct-mapped and bounded in bytes.
class DeltaBaseCache {
public:
    // `pack` is PackFile::id(), unique for the process's lifetime, so entries never alias
    // an object of a pack that was closed meanwhile.
    const Object* find(uint64_t pack, uint64_t offset) const;
    void insert(uint64_t pack, uint64_t offset, const Object& object);

private:
    static constexpr size_t SlotCount = 1024;
    static constexpr size_t ByteLimit = 64u << 20;
    static constexpr size_t MaxEntry = 16u << 20;

    struct Slot {
        uint64_t pack = 0;
        uint64_t offset = 0;
        std::unique_ptr<Object> object;
    };
    static size_t slot_of(uint64_t pack, uint64_t offset);

    std::array<Slot, SlotCount> slots_{};
    size_t bytes_ = 0;
};

} // namespace bt
