#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace bt {

// Looks at the start of an object while the rest is decoded, so that a reader can start loading
// what it names: called when `at` bytes have come out, with those bytes, and again wherever it
// answers, until it answers SIZE_MAX.
struct EarlyLook {
    size_t at = 0;
    std::function<size_t(std::string_view start)> look;
};

// Where a reader of an object's first lines may stop: once a line that starts with `lastLine` has
// come out whole, or once one that starts with `beforeLine` has begun. Empty ones are not looked for.
struct LineStop {
    std::string_view lastLine;
    std::string_view beforeLine;
};

struct SmallInflated {
    size_t produced = 0;
    // The stream ended within `outSize` and its checksum matched.
    bool ended = false;
    // It stopped at a line asked for.
    bool lastLineOut = false;
};

// Inflates the start of a zlib stream of dynamic Huffman blocks, as git writes a commit, into
// `out`, stopping when it is full or at the line `stop` asks for (its checksum then unchecked). zlib sets up its decoding tables at a cost that a
// stream of a few hundred bytes does not repay; this builds smaller ones. None for anything else
// (another kind of block, a preset dictionary) and for anything zlib would reject: the caller
// then inflates with zlib, which reports the fault.
std::optional<SmallInflated> small_inflate(std::string_view input, char* out, size_t outSize,
                                          const EarlyLook* early = nullptr, const LineStop& stop = {});

} // namespace bt
