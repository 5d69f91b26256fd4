#pragma once

#include "utils/oid.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace bt {

// Open-addressing map from an id to a dense index; the ids live in the caller's table (anything
// indexed like a vector of ids), so a slot costs four bytes.
template <class Ids>
class BasicOidIndexMap {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    explicit BasicOidIndexMap(const Ids& ids) : ids_(ids) { slots_.assign(1024, kNone); }

    uint32_t find(const Oid& id) const
    {
        size_t mask = slots_.size() - 1;
        for (size_t i = OidHash()(id) & mask;; i = (i + 1) & mask) {
            const uint32_t s = slots_[i];
            if (s == kNone || same_id(ids_[s], id))
                return s;
        }
    }

    // Makes room for this many ids in all without growing again.
    void reserve(size_t count)
    {
        size_t size = slots_.size();
        while (count * 4 > size * 3)
            size *= 2;
        if (size == slots_.size())
            return;
        std::vector<uint32_t> old(size, kNone);
        old.swap(slots_);
        for (uint32_t s : old)
            if (s != kNone)
                place(s);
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
        const size_t mask = slots_.size() - 1;
        for (size_t i = OidHash()(ids_[index]) & mask;; i = (i + 1) & mask) {
            const uint32_t s = slots_[i];
            if (s == kNone) {
                slots_[i] = index;
                ++count_;
                return index;
            }
            if (same_id(ids_[s], ids_[index]))
                return s;
        }
    }

private:
    // Ids that share a slot's neighbourhood rarely share their first word: test that first.
    static bool same_id(const Oid& a, const Oid& b)
    {
        uint64_t x, y;
        std::memcpy(&x, a.data(), 8);
        std::memcpy(&y, b.data(), 8);
        return x == y && std::memcmp(a.data() + 8, b.data() + 8, 12) == 0;
    }

    void place(uint32_t index)
    {
        size_t mask = slots_.size() - 1;
        size_t i = OidHash()(ids_[index]) & mask;
        while (slots_[i] != kNone)
            i = (i + 1) & mask;
        slots_[i] = index;
    }
    void grow() { reserve(slots_.size()); }

    const Ids& ids_;
    std::vector<uint32_t> slots_;
    size_t count_ = 0;
};

using OidIndexMap = BasicOidIndexMap<std::vector<Oid>>;

} // namespace bt
