#pragma once

#include "GitValues/Sha.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace krel {

// Walks a slice of an id array (a commit's parents) without copying it out.
struct ShaBufferIterator {
    std::span<const Sha> items;
    int64_t cursor = 0;
    int64_t end = 0;

    // The cursor grows on every call, also past the end.
    std::optional<Sha> next();
    size_t copyInto(Sha* buffer, size_t capacity);
    std::vector<Sha> collect();
};

} // namespace krel
