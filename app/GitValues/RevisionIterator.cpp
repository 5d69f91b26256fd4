/*
 * Walks a range of storage handles by raising only their index bits, so the generation and stash
 * bits of the starting cursor carry over to each handle. The methods share one cursor and continue
 * where the previous call left it; only the index of the end handle is compared.
 */
#include "GitValues/RevisionIterator.h"

namespace krel {

namespace {

void advance(RevisionStorageHandle& handle)
{
    // The mask keeps a carry out of the generation bits: 0x7fffff + 1 gives index 0.
    const uint32_t index = (handle.index() + 1) & RevisionStorageHandle::indexMask;
    handle.val = (handle.val & ~RevisionStorageHandle::indexMask) | index;
}

} // namespace

std::optional<RevisionStorageHandle> RevisionIterator::next()
{
    const RevisionStorageHandle current = cursor;
    advance(cursor);
    if (current.index() < end.index())
        return current;
    return std::nullopt;
}

size_t RevisionIterator::copyInto(RevisionStorageHandle* buffer, size_t capacity)
{
    size_t n = 0;
    while (n < capacity && cursor.index() < end.index()) {
        buffer[n++] = cursor;
        advance(cursor);
    }
    return n;
}

std::vector<RevisionStorageHandle> RevisionIterator::collect()
{
    std::vector<RevisionStorageHandle> out;
    if (cursor.index() < end.index())
        out.resize(end.index() - cursor.index());
    out.resize(copyInto(out.data(), out.size()));
    return out;
}

} // namespace krel
