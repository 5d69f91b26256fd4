#pragma once

#include <cstddef>

namespace bt {

// Byte offsets into a buffer, end excluded.
struct ByteRange {
    size_t start = 0;
    size_t end = 0;
    size_t size() const { return end - start; }
    bool operator==(const ByteRange&) const = default;
};

} // namespace bt
