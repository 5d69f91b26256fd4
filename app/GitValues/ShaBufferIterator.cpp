/*
 * Reads ids from a slice of a borrowed array. Both copyInto() and collect() go through next(), so
 * its range check covers them as well.
 */
#include "GitValues/ShaBufferIterator.h"

namespace krel {

std::optional<Sha> ShaBufferIterator::next()
{
    const int64_t at = cursor++;
    if (at < end && at >= 0 && size_t(at) < items.size())
        return items[size_t(at)];
    return std::nullopt;
}

size_t ShaBufferIterator::copyInto(Sha* buffer, size_t capacity)
{
    size_t n = 0;
    while (n < capacity) {
        auto sha = next();
        if (!sha) {
            --cursor; // only yielded elements count as consumed
            break;
        }
        buffer[n++] = *sha;
    }
    return n;
}

std::vector<Sha> ShaBufferIterator::collect()
{
    std::vector<Sha> out(cursor < end ? size_t(end - cursor) : 0);
    // Shrinks the result to what was really copied, which is less when end lies beyond the array.
    out.resize(copyInto(out.data(), out.size()));
    return out;
}

} // namespace krel
