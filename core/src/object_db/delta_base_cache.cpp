/*
 * Keeps copies of recently used objects in a fixed table, one per slot, found by pack and offset.
 * A colliding insert replaces the occupant.
 */
#include "object_db/delta_base_cache.h"

namespace bt {

size_t DeltaBaseCache::slot_of(uint64_t pack, uint64_t offset)
{
    uint64_t h = offset * 0x9E3779B97F4A7C15ull ^ pack * 0xC2B2AE3D27D4EB4Full;
    return size_t(h >> 54) % SlotCount;
}

const Object* DeltaBaseCache::find(uint64_t pack, uint64_t offset) const
{
    const Slot& slot = slots_[slot_of(pack, offset)];
    if (slot.object && slot.pack == pack && slot.offset == offset)
        return slot.object.get();
    return nullptr;
}

void DeltaBaseCache::insert(uint64_t pack, uint64_t offset, const Object& object)
{
    if (object.data.size() > MaxEntry)
        return;
    Slot& slot = slots_[slot_of(pack, offset)];
    // The occupant's bytes leave the total before the limit is tested, since it is replaced either
    // way. Going over the limit empties every slot.
    if (slot.object)
        bytes_ -= slot.object->data.size();
    if (bytes_ + object.data.size() > ByteLimit) {
        for (Slot& s : slots_)
            s.object.reset();
        bytes_ = 0;
    }
    slot.pack = pack;
    slot.offset = offset;
    slot.object = std::make_unique<Object>(object);
    bytes_ += object.data.size();
}

} // namespace bt
