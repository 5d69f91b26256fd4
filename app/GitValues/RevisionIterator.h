#pragma once

#include "GitValues/RevisionStorageHandle.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace krel {

// Yields the handles from `cursor` up to, not including, `end` in index order.
struct RevisionIterator {
    RevisionStorageHandle cursor;
    RevisionStorageHandle end;

    // The cursor advances on every call, also past the end.
    std::optional<RevisionStorageHandle> next();
    // Copies as many remaining handles as fit; returns how many.
    size_t copyInto(RevisionStorageHandle* buffer, size_t capacity);
    std::vector<RevisionStorageHandle> collect();
};

} // namespace krel
