#include "utils/sorted_ids.h"

#include "utils/mapped_file.h"

#include <algorithm>
#include <cstring>

namespace bt {

uint32_t guess_sorted_id_place(uint64_t key, uint32_t lo, uint32_t hi, uint64_t loKey, uint64_t hiKey)
{
    const auto fraction = double(key - loKey) / (double(hiKey - loKey) + 1.0);
    return std::min(hi - 1, lo + uint32_t(fraction * double(hi - lo)));
}

std::optional<uint32_t> find_sorted_id(const uint8_t* ids, const Oid& id, uint32_t lo, uint32_t hi, uint64_t loKey,
                                       uint64_t hiKey)
{
    // Within a first-byte bucket ids differ from their second byte on: eight of those bytes as a
    // number tell nearly every pair apart without a call. The first byte still counts, in case a
    // damaged table's buckets are wrong.
    const uint64_t key = read_be64(id.data() + 1);
    auto compare = [&](uint32_t position) {
        const uint8_t* at = ids + 20ull * position;
        const uint64_t other = read_be64(at + 1);
        if (key != other)
            return key < other ? -1 : 1;
        return at[0] != id[0] ? (id[0] < at[0] ? -1 : 1) : std::memcmp(id.data() + 9, at + 9, 11);
    };
    // Ids are spread evenly, so a guess from the key lands near the id and a few guesses
    // replace most of the halvings, each a likely cache miss in a large index. The guesses are
    // bounded, so ids made to cluster cost no more than the halvings that follow.
    for (int guesses = 0; guesses < 4 && hi - lo > 8 && loKey <= key && key <= hiKey; ++guesses) {
        const uint32_t mid = guess_sorted_id_place(key, lo, hi, loKey, hiKey);
        const int cmp = compare(mid);
        if (cmp == 0)
            return mid;
        if (cmp > 0) {
            lo = mid + 1;
            loKey = read_be64(ids + 20ull * mid + 1);
        } else {
            hi = mid;
            hiKey = read_be64(ids + 20ull * mid + 1);
        }
    }
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const int cmp = compare(mid);
        if (cmp == 0)
            return mid;
        if (cmp > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return std::nullopt;
}

} // namespace bt
