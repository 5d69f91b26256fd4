#pragma once

#include <cstddef>
#include <cstdint>

namespace bt {

// The Adler-32 checksum that ends a zlib stream, of `size` bytes from `data`. zlib's own
// takes a third of a small commit's decoding time; sixteen bytes a step take far less.
uint32_t adler32_of(const char* data, size_t size);

} // namespace bt
