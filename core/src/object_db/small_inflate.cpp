#include "object_db/small_inflate.h"

#include "object_db/adler32.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include <endian.h>

namespace bt {

namespace {

constexpr unsigned kMaxBits = 15;

// The decoding loops work on a copy of the bit reader that never leaves them: inlined, its
// buffer stays in registers instead of going through memory at every symbol.
#define BT_INLINE [[gnu::always_inline]] inline

class BitReader {
public:
    explicit BitReader(std::string_view input)
        : next_(reinterpret_cast<const uint8_t*>(input.data())), end_(next_ + input.size())
    {
    }

    // Tops the buffer up to more than 56 bits, or to the end of the input, once it holds less
    // than the longest code and its extra bits.
    BT_INLINE void fill()
    {
        if (count_ >= 32)
            return;
        if (end_ - next_ >= 8) {
            uint64_t word;
            std::memcpy(&word, next_, 8);
            buffer_ |= le64toh(word) << count_;
            const unsigned bytes = (63 - count_) / 8;
            next_ += bytes;
            count_ += 8 * bytes;
            return;
        }
        while (count_ <= 56 && next_ < end_) {
            buffer_ |= uint64_t(*next_++) << count_;
            count_ += 8;
        }
    }
    unsigned available() const { return count_; }
    uint32_t peek(unsigned n) const { return uint32_t(buffer_ & ((uint64_t(1) << n) - 1)); }
    void drop(unsigned n)
    {
        buffer_ >>= n;
        count_ -= n;
    }
    BT_INLINE bool take(unsigned n, uint32_t& value)
    {
        if (count_ < n) {
            fill();
            if (count_ < n)
                return false;
        }
        value = peek(n);
        drop(n);
        return true;
    }
    void align() { drop(count_ % 8); }

private:
    const uint8_t* next_;
    const uint8_t* end_;
    uint64_t buffer_ = 0;
    unsigned count_ = 0;
};

// A canonical code as counts per length and its symbols in code order, decoded a bit at a time.
struct Code {
    uint16_t count[kMaxBits + 1];
    uint16_t symbol[288];
};

// The same with a table that decodes codes up to `Bits` long in one look-up: (symbol << 4) |
// length, zero for a longer code. Sized for what a commit's codes mostly are: filling the
// table is a large part of the cost of a small stream.
template <unsigned Bits>
struct FastCode : Code {
    uint16_t fast[1 << Bits];
};
using LiteralCode = FastCode<8>;
using LengthCode = FastCode<7>; // every code of code lengths is at most seven bits long
using DistanceCode = FastCode<5>;

constexpr auto kReversedBytes = [] {
    std::array<uint8_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned bit = 0; bit < 8; ++bit)
            table[byte] |= uint8_t(((byte >> bit) & 1) << (7 - bit));
    return table;
}();

// A code's lengths as a block's header gives them: how many codes of each length, and the
// symbols that have one, in order. Most symbols of a small stream's literal code have none.
struct CodeLengths {
    static constexpr unsigned kEndOfBlock = 256;

    uint16_t count[kMaxBits + 1] = {};
    uint8_t length[288]; // of the used symbols only
    uint16_t used[288];
    unsigned usedCount = 0;
    bool endsBlocks = false; // the end-of-block symbol has a code

    void add(unsigned symbol, unsigned len)
    {
        if (!len)
            return;
        length[symbol] = uint8_t(len);
        used[usedCount++] = uint16_t(symbol);
        ++count[len];
        endsBlocks |= symbol == kEndOfBlock;
    }
};

// False where zlib's table builder fails: a set that is over-subscribed, or incomplete other
// than a single one-bit code (never allowed for the code of code lengths).
bool build(Code& code, const CodeLengths& lengths, bool codeLengths)
{
    std::copy(std::begin(lengths.count), std::end(lengths.count), code.count);
    unsigned max = kMaxBits;
    while (max > 0 && code.count[max] == 0)
        --max;
    int left = 1;
    for (unsigned len = 1; len <= kMaxBits; ++len) {
        left = (left << 1) - code.count[len];
        if (left < 0)
            return false;
    }
    // A set with no code at all is built; any symbol read with it is then an error.
    if (max > 0 && left > 0 && (codeLengths || max != 1))
        return false;
    uint16_t offsets[kMaxBits + 2];
    offsets[1] = 0;
    for (unsigned len = 1; len <= kMaxBits; ++len)
        offsets[len + 1] = uint16_t(offsets[len] + code.count[len]);
    for (unsigned k = 0; k < lengths.usedCount; ++k) {
        const uint16_t symbol = lengths.used[k];
        code.symbol[offsets[lengths.length[symbol]]++] = symbol;
    }
    return true;
}

// Grows the table a code length at a time: doubling it repeats every shorter code's entry where
// the longer codes' bits vary, and each code of the new length then takes its one slot. Far
// fewer stores than writing every slot of every short code.
template <unsigned Len, unsigned Bits>
BT_INLINE void add_length(FastCode<Bits>& code, unsigned& next, unsigned& index)
{
    // A copy of a size known here is a few vector moves.
    constexpr unsigned half = 1u << (Len - 1);
    for (unsigned at = 0; at < half; ++at)
        code.fast[half + at] = code.fast[at];
    for (unsigned k = 0; k < code.count[Len]; ++k, ++next, ++index) {
        // The stream holds a code's bits from its first on: index by them reversed.
        code.fast[kReversedBytes[next] >> (8 - Len)] = uint16_t(code.symbol[index] << 4 | Len);
    }
    next <<= 1;
}

template <unsigned Bits>
void fill_fast(FastCode<Bits>& code)
{
    code.fast[0] = 0;
    unsigned next = 0;
    unsigned index = 0;
    [&]<unsigned... Len>(std::integer_sequence<unsigned, Len...>) {
        (add_length<Len + 1>(code, next, index), ...);
    }(std::make_integer_sequence<unsigned, Bits>{});
}

BT_INLINE int decode_slow(BitReader& bits, const Code& code)
{
    int value = 0;
    int first = 0;
    int index = 0;
    for (unsigned len = 1; len <= kMaxBits; ++len) {
        uint32_t bit;
        if (!bits.take(1, bit))
            return -1;
        value |= int(bit);
        const int count = code.count[len];
        if (value - count < first)
            return code.symbol[index + (value - first)];
        index += count;
        first = (first + count) << 1;
        value <<= 1;
    }
    return -1;
}

template <unsigned Bits>
BT_INLINE int decode(BitReader& bits, const FastCode<Bits>& code)
{
    bits.fill();
    const uint16_t entry = code.fast[bits.peek(Bits)];
    if (entry && (entry & 15u) <= bits.available()) {
        bits.drop(entry & 15u);
        return entry >> 4;
    }
    return decode_slow(bits, code);
}

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// The codes of a dynamic block, read from its header.
bool read_codes(BitReader& reader, LiteralCode& literals, DistanceCode& distances)
{
    BitReader bits = reader;
    uint32_t hlit, hdist, hclen;
    if (!bits.take(5, hlit) || !bits.take(5, hdist) || !bits.take(4, hclen))
        return false;
    const unsigned nlen = hlit + 257;
    const unsigned ndist = hdist + 1;
    if (nlen > 286 || ndist > 30)
        return false;
    // The code of code lengths comes in an order of its own; `used` must list its symbols in theirs.
    uint8_t lengthOf[19] = {};
    for (unsigned i = 0; i < hclen + 4; ++i) {
        uint32_t len;
        if (!bits.take(3, len))
            return false;
        lengthOf[kCodeLengthOrder[i]] = uint8_t(len);
    }
    CodeLengths codeLengths;
    for (unsigned symbol = 0; symbol < 19; ++symbol)
        codeLengths.add(symbol, lengthOf[symbol]);
    LengthCode lengthCode;
    if (!build(lengthCode, codeLengths, true))
        return false;
    fill_fast(lengthCode);
    CodeLengths literalLengths;
    CodeLengths distanceLengths;
    unsigned previous = 0;
    for (unsigned index = 0; index < nlen + ndist;) {
        const int symbol = decode(bits, lengthCode);
        if (symbol < 0)
            return false;
        unsigned len = unsigned(symbol);
        unsigned times = 1;
        uint32_t extra;
        if (symbol == 16) {
            if (index == 0 || !bits.take(2, extra))
                return false;
            len = previous;
            times = 3 + extra;
        } else if (symbol == 17) {
            if (!bits.take(3, extra))
                return false;
            len = 0;
            times = 3 + extra;
        } else if (symbol == 18) {
            if (!bits.take(7, extra))
                return false;
            len = 0;
            times = 11 + extra;
        }
        if (index + times > nlen + ndist)
            return false;
        previous = len;
        if (!len) {
            index += times;
            continue;
        }
        for (const unsigned end = index + times; index < end; ++index)
            if (index < nlen)
                literalLengths.add(index, len);
            else
                distanceLengths.add(index - nlen, len);
    }
    // A block must be able to end.
    if (!literalLengths.endsBlocks)
        return false;
    if (!build(literals, literalLengths, false) || !build(distances, distanceLengths, false))
        return false;
    fill_fast(literals);
    fill_fast(distances);
    reader = bits;
    return true;
}

enum class BlockEnd { Ended, OutputFull, LastLineOut, Failed };

// What the decoding loop stops for as its output grows: the early look and, if asked, the end of
// the last line wanted or the start of the first line not wanted. Both are due at places set
// ahead, so that the loop compares one number a symbol; the lines are looked at every few bytes,
// as a look at every newline costs more than stopping saves.
class OutputWatch {
public:
    OutputWatch(const EarlyLook* early, const LineStop& stop)
        : early_(early), lookAt_(early ? early->at : SIZE_MAX), stop_(stop),
          lineCheckAt_(stop.lastLine.empty() && stop.beforeLine.empty() ? SIZE_MAX : kLineCheckEvery)
    {
    }

    // Where the loop must call `reached` next.
    size_t next() const { return std::min(lookAt_, lineCheckAt_); }

    // Whether the last line wanted has come out by `produced`.
    bool reached(const char* out, size_t produced)
    {
        if (produced >= lookAt_)
            lookAt_ = early_->look(std::string_view(out, produced));
        if (produced < lineCheckAt_)
            return false;
        lineCheckAt_ = produced + kLineCheckEvery;
        while (const void* found = std::memchr(out + scanned_, '\n', produced - scanned_)) {
            const size_t newline = size_t(static_cast<const char*>(found) - out);
            if (wanted_last(std::string_view(out + lineStart_, newline - lineStart_)))
                return true;
            lineStart_ = scanned_ = newline + 1;
        }
        scanned_ = produced;
        return begun_unwanted(std::string_view(out + lineStart_, produced - lineStart_));
    }

private:
    static constexpr size_t kLineCheckEvery = 24;

    // A whole line after which nothing more is wanted.
    bool wanted_last(std::string_view line) const
    {
        return (!stop_.lastLine.empty() && line.starts_with(stop_.lastLine)) || begun_unwanted(line);
    }
    // A line, whole or begun, that is not wanted.
    bool begun_unwanted(std::string_view line) const
    {
        return !stop_.beforeLine.empty() && line.starts_with(stop_.beforeLine);
    }

    const EarlyLook* early_;
    size_t lookAt_;
    LineStop stop_;
    size_t lineCheckAt_;
    size_t lineStart_ = 0; // of the line not yet ended
    size_t scanned_ = 0;   // for its newline
};

BlockEnd inflate_block(BitReader& reader, const LiteralCode& literals, const DistanceCode& distances, char* out,
                       size_t outSize, size_t& producedSoFar, OutputWatch& watch)
{
    BitReader bits = reader;
    size_t produced = producedSoFar;
    const BlockEnd end = [&] {
        // A copy the loop keeps in a register: stores to `out` may alias the watch's.
        size_t watchAt = watch.next();
        for (;;) {
            if (produced >= watchAt) [[unlikely]] {
                if (watch.reached(out, produced))
                    return BlockEnd::LastLineOut;
                watchAt = watch.next();
            }
            const int symbol = decode(bits, literals);
            if (symbol < 0)
                return BlockEnd::Failed;
            if (symbol < 256) {
                if (produced == outSize)
                    return BlockEnd::OutputFull;
                out[produced++] = char(symbol);
                continue;
            }
            if (symbol == 256)
                return BlockEnd::Ended;
            const unsigned lengthSymbol = unsigned(symbol) - 257;
            uint32_t extra;
            if (lengthSymbol >= 29 || !bits.take(kLengthExtra[lengthSymbol], extra))
                return BlockEnd::Failed;
            const size_t length = kLengthBase[lengthSymbol] + extra;
            const int distanceSymbol = decode(bits, distances);
            if (distanceSymbol < 0 || distanceSymbol >= 30 || !bits.take(kDistanceExtra[distanceSymbol], extra))
                return BlockEnd::Failed;
            const size_t distance = kDistanceBase[distanceSymbol] + extra;
            // The stream has no earlier output to refer to.
            if (distance > produced)
                return BlockEnd::Failed;
            for (size_t k = 0; k < length; ++k) {
                if (produced == outSize)
                    return BlockEnd::OutputFull;
                out[produced] = out[produced - distance];
                ++produced;
            }
        }
    }();
    reader = bits;
    producedSoFar = produced;
    return end;
}

} // namespace

std::optional<SmallInflated> small_inflate(std::string_view input, char* out, size_t outSize, const EarlyLook* early,
                                          const LineStop& stop)
{
    OutputWatch watch(early, stop);
    BitReader bits(input);
    uint32_t cmf, flg;
    if (!bits.take(8, cmf) || !bits.take(8, flg))
        return std::nullopt;
    if ((cmf * 256 + flg) % 31 != 0 || (cmf & 15) != 8 || (cmf >> 4) > 7 || (flg & 0x20))
        return std::nullopt;
    SmallInflated result;
    LiteralCode literals;
    DistanceCode distances;
    for (;;) {
        uint32_t last, type;
        if (!bits.take(1, last) || !bits.take(2, type) || type != 2 || !read_codes(bits, literals, distances))
            return std::nullopt;
        switch (inflate_block(bits, literals, distances, out, outSize, result.produced, watch)) {
        case BlockEnd::Failed:
            return std::nullopt;
        case BlockEnd::OutputFull:
            return result;
        case BlockEnd::LastLineOut:
            result.lastLineOut = true;
            return result;
        case BlockEnd::Ended:
            break;
        }
        if (last)
            break;
    }
    bits.align();
    uint32_t check = 0;
    for (int k = 0; k < 4; ++k) {
        uint32_t byte;
        if (!bits.take(8, byte))
            return std::nullopt;
        check = check << 8 | byte;
    }
    if (check != adler32_of(out, result.produced))
        return std::nullopt;
    result.ended = true;
    return result;
}

} // namespace bt
