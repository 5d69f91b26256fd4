/*
 * Computes an MD5 digest in one pass and converts digests to and from hexadecimal text. The
 * constructor runs compress over each full 64-byte block, then over one or two padded blocks
 * holding the tail and the input's length. The four state words carry the result from block to
 * block, so blocks must be processed in order.
 */
#include "platform/MD5Digest.h"

#include <cstring>

namespace krel {

namespace {

constexpr uint32_t K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int S[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,
                       14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                       4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// `c` must lie between 1 and 31, since a shift by 32 is undefined; the table S stays within 4 to
// 23.
inline uint32_t rotl(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

void compress(uint32_t state[4], const uint8_t* block)
{
    uint32_t m[16];
    // Assembles each word lowest byte first, whatever the machine's byte order: bytes 01 02 03 04
    // give 0x04030201. The casts come before the shifts to keep the arithmetic unsigned.
    for (int i = 0; i < 16; ++i)
        m[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16
            | uint32_t(block[i * 4 + 3]) << 24;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // Each round reads all sixteen words in its own order; here steps 16, 17 and 18 take
            // words 1, 6 and 11.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // Computed before the variables shift along, because it needs the old a and b. Sums wrap
        // modulo 2^32, as the algorithm requires.
        const uint32_t next = b + rotl(a + f + K[i] + m[g], S[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// Gives -1 for anything but an ASCII hexadecimal digit, which fromRawValue takes as a reason to
// refuse the text.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

MD5Digest::MD5Digest(QByteArrayView input)
{
    uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
    const size_t size = size_t(input.size());
    size_t offset = 0;
    for (; offset + 64 <= size; offset += 64)
        compress(state, bytes + offset);

    uint8_t buffer[64] = {};
    const size_t rest = size - offset;
    // An empty input may come with a null pointer, which memcpy must not be given.
    if (rest)
        std::memcpy(buffer, bytes + offset, rest);
    buffer[rest] = 0x80;
    // The 0x80 marker and the 8 length bytes need 9 bytes, so at most 55 tail bytes fit in one
    // block. With 56, the marker would sit where the length begins, so this block is compressed
    // first and the length goes into a zeroed second one.
    if (rest > 55) {
        compress(state, buffer);
        std::memset(buffer, 0, sizeof buffer);
    }
    // The length is counted in bits and stored lowest byte first: 3 input bytes make 24, so
    // buffer[56] is 0x18 and the next seven bytes are zero.
    const uint64_t bits = uint64_t(size) * 8;
    for (int i = 0; i < 8; ++i)
        buffer[56 + i] = uint8_t(bits >> (8 * i));
    compress(state, buffer);

    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest_[size_t(i * 4 + j)] = uint8_t(state[i] >> (8 * j));
}

std::optional<MD5Digest> MD5Digest::fromRawValue(QStringView text)
{
    if (text.size() != 32)
        return std::nullopt;
    MD5Digest digest;
    for (int i = 0; i < 16; ++i) {
        const int high = hexValue(text[i * 2]);
        const int low = hexValue(text[i * 2 + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // Two digits make one byte: "4f" gives 4 << 4 | 15, which is 79.
        digest.digest_[size_t(i)] = uint8_t(high << 4 | low);
    }
    return digest;
}

QString MD5Digest::rawValue() const { return QString::fromLatin1(data().toHex()); }

QByteArray MD5Digest::data() const
{
    return QByteArray(reinterpret_cast<const char*>(digest_.data()), qsizetype(digest_.size()));
}

} // namespace krel
