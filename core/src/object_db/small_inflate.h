#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace bt {

struct SmallInflated {
    size_t produced = 0;
    // The stream ended within `outSize` and its checksum matched.
    bool ended = false;
};

// Inflates the start of a zlib stream of dynamic Huffman blocks, as git writes a commit, into
// `out`, stopping when it is full. zlib sets up its decoding tables at a cost that a stream of
// a few hundred bytes does not repay; this builds smaller ones. None for anything else (another
// kind of block, a preset dictionary) and for anything zlib would reject: the caller then
// inflates with zlib, which reports the fault.
std::optional<SmallInflated> small_inflate(std::string_view input, char* out, size_t outSize);

} // namespace bt
