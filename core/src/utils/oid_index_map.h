#pragma once

#include "utils/huge_page_allocator.h"
#include "utils/oid.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace bt {

// Open-addressing map from an id to a dense index; the ids live in the caller's table (anything
// indexed like a vector of ids), so a slot costs four bytes and a tag byte. The tags, a few bits
// of each id beside the slot, let a search pass over other ids without reading them: in a large
// map each id read is a cache miss.
template <class Ids>
class BasicOidIndexMap {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    explicit BasicOidIndexMap(const Ids& ids) : ids_(ids) { resize(1024); }

    uint32_t find(const Oid& id) const
    {
        const size_t mask = slots_.size() - 1;
        const uint8_t tag = tag_of(id);
        for (size_t i = OidHash()(id) & mask;; i = (i + 1) & mask) {
            if (tags_[i] == kEmpty)
                return kNone;
            if (tags_[i] == tag && same_id(ids_[slots_[i]], id))
                return slots_[i];
        }
    }

    // Starts loading where a search or an insertion of the id begins.
    void prefetch(const Oid& id) const
    {
        const size_t i = OidHash()(id) & (slots_.size() - 1);
        __builtin_prefetch(&tags_[i]);
        __builtin_prefetch(&slots_[i]);
    }

    // Once prefetch() has loaded them, starts loading the id that the id's first slot leads to:
    // most searches for a held id end there.
    void prefetch_held(const Oid& id) const
    {
        const size_t i = OidHash()(id) & (slots_.size() - 1);
        if (tags_[i] == tag_of(id))
            __builtin_prefetch(&ids_[slots_[i]]);
    }

    // Makes room for this many ids in all without growing again.
    void reserve(size_t count)
    {
        size_t size = slots_.size();
        while (count * 4 > size * 3)
            size *= 2;
        if (size == slots_.size())
            return;
        Slots old = resize(size);
        // The ids lie all over their table: start loading some ahead of the one placed.
        constexpr size_t kAhead = 8;
        for (size_t k = 0; k < old.size(); ++k) {
            if (k + kAhead < old.size() && old[k + kAhead] != kNone)
                __builtin_prefetch(&ids_[old[k + kAhead]]);
            if (old[k] != kNone)
                place(old[k]);
        }
    }

    // Records ids[index]; the id must not be present yet.
    void insert(uint32_t index)
    {
        if ((count_ + 1) * 4 > slots_.size() * 3)
            grow();
        place(index);
        ++count_;
    }

    // Records ids[index] unless an equal id is recorded already, in one search: the index
    // recorded for the id.
    uint32_t insert_unless_held(uint32_t index)
    {
        if ((count_ + 1) * 4 > slots_.size() * 3)
            grow();
        const Oid& id = ids_[index];
        const size_t mask = slots_.size() - 1;
        const uint8_t tag = tag_of(id);
        for (size_t i = OidHash()(id) & mask;; i = (i + 1) & mask) {
            if (tags_[i] == kEmpty) {
                tags_[i] = tag;
                slots_[i] = index;
                ++count_;
                return index;
            }
            if (tags_[i] == tag && same_id(ids_[slots_[i]], id))
                return slots_[i];
        }
    }

private:
    static constexpr uint8_t kEmpty = 0;
    using Slots = std::vector<uint32_t, HugePageAllocator<uint32_t>>;

    // A byte of the id that the place of its slot does not depend on (below 2^56 slots); never kEmpty.
    static uint8_t tag_of(const Oid& id) { return uint8_t(id[7] | 0x80); }

    // Ids that share a slot's neighbourhood rarely share their first word: test that first.
    static bool same_id(const Oid& a, const Oid& b)
    {
        uint64_t x, y;
        std::memcpy(&x, a.data(), 8);
        std::memcpy(&y, b.data(), 8);
        return x == y && std::memcmp(a.data() + 8, b.data() + 8, 12) == 0;
    }

    // Empties the map into `size` slots; the slots it had.
    Slots resize(size_t size)
    {
        Slots old(size, kNone);
        old.swap(slots_);
        tags_.assign(size, kEmpty);
        return old;
    }

    void place(uint32_t index)
    {
        const Oid& id = ids_[index];
        const size_t mask = slots_.size() - 1;
        size_t i = OidHash()(id) & mask;
        while (tags_[i] != kEmpty)
            i = (i + 1) & mask;
        tags_[i] = tag_of(id);
        slots_[i] = index;
    }
    void grow() { reserve(slots_.size()); }

    const Ids& ids_;
    Slots slots_;
    std::vector<uint8_t, HugePageAllocator<uint8_t>> tags_;
    size_t count_ = 0;
};

using OidIndexMap = BasicOidIndexMap<std::vector<Oid>>;

} // namespace bt
