/*
 * Converts object ids between raw bytes, the five 32-bit words of BtOid and hexadecimal text. The
 * words are big-endian, so a word's hexadecimal digits read in the same order as the text:
 * 0x12345678 becomes the bytes 12 34 56 78 on any host.
 */
#include "utils/oid.h"

#include <array>

namespace bt {

namespace {

// A table rather than comparisons: digits and letters come in no order a branch could learn.
constexpr auto kHexValues = [] {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (int c = '0'; c <= '9'; ++c)
        table[size_t(c)] = int8_t(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        table[size_t(c)] = table[size_t(c - 'a' + 'A')] = int8_t(c - 'a' + 10);
    return table;
}();

// The cast keeps a char above 127 from becoming a negative index where char is signed.
int hex_value(char c) { return kHexValues[uint8_t(c)]; }

void put_word(uint8_t* out, uint32_t w)
{
    out[0] = uint8_t(w >> 24);
    out[1] = uint8_t(w >> 16);
    out[2] = uint8_t(w >> 8);
    out[3] = uint8_t(w);
}

uint32_t get_word(const uint8_t* in)
{
    return (uint32_t(in[0]) << 24) | (uint32_t(in[1]) << 16) | (uint32_t(in[2]) << 8) | uint32_t(in[3]);
}

} // namespace

Oid oid_from_bt(const BtOid& oid)
{
    Oid out;
    put_word(out.data(), oid.s0);
    put_word(out.data() + 4, oid.s1);
    put_word(out.data() + 8, oid.s2);
    put_word(out.data() + 12, oid.s3);
    put_word(out.data() + 16, oid.s4);
    return out;
}

BtOid oid_to_bt(const Oid& oid)
{
    const uint8_t* p = oid.data();
    return BtOid{get_word(p), get_word(p + 4), get_word(p + 8), get_word(p + 12), get_word(p + 16)};
}

Result<Oid> parse_oid(std::string_view hex)
{
    if (hex.size() != 40)
        return Error("OID length must be 40");
    Oid out;
    int invalid = 0;
    for (size_t i = 0; i < 20; ++i) {
        const int hi = hex_value(hex[2 * i]);
        const int lo = hex_value(hex[2 * i + 1]);
        // Collects errors without a branch per digit; the byte stored for a bad pair is discarded
        // with the whole result. For "4f", hi is 4 and lo is 15, giving 0x4f.
        invalid |= hi | lo;
        out[i] = uint8_t(hi << 4 | lo);
    }
    // Any invalid digit is -1, which sets the sign bit.
    if (invalid < 0)
        return Error("invalid hex value");
    return out;
}

std::string format_oid_hex(const Oid& oid)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out(40, '0');
    for (size_t i = 0; i < 20; ++i) {
        // High half first, matching the order parse_oid reads; letters come out in lower case.
        out[2 * i] = digits[oid[i] >> 4];
        out[2 * i + 1] = digits[oid[i] & 15];
    }
    return out;
}

} // namespace bt
