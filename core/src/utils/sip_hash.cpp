/*
 * Computes a keyed 64-bit hash over bytes fed in pieces. Writes pack bytes into little-endian
 * words that are mixed into four state words, and finishing adds the leftover bytes and the
 * length. How the input is split between calls does not change the result.
 */
#include "utils/sip_hash.h"

namespace bt {

namespace {

inline uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

inline void sip_round(uint64_t& v0, uint64_t& v1, uint64_t& v2, uint64_t& v3)
{
    v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
    v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
    v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
    v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
}

} // namespace

SipHasher13::SipHasher13(uint64_t k0, uint64_t k1)
    : v0_(k0 ^ 0x736f6d6570736575ULL), v1_(k1 ^ 0x646f72616e646f6dULL), v2_(k0 ^ 0x6c7967656e657261ULL),
      v3_(k1 ^ 0x7465646279746573ULL)
{
}

void SipHasher13::compress(uint64_t m)
{
    v3_ ^= m;
    sip_round(v0_, v1_, v2_, v3_);
    v0_ ^= m;
}

void SipHasher13::write(std::string_view bytes)
{
    length_ += bytes.size();
    for (unsigned char b : bytes) {
        tail_ |= uint64_t(b) << (8 * ntail_);
        if (++ntail_ == 8) {
            compress(tail_);
            tail_ = 0;
            ntail_ = 0;
        }
    }
}

void SipHasher13::write_u64(uint64_t value)
{
    char bytes[8];
    // Shifts fix the byte order, so the hash does not depend on the host's endianness.
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    write(std::string_view(bytes, 8));
}

uint64_t SipHasher13::finish() const
{
    // Works on copies, so more can be written after finish().
    uint64_t v0 = v0_, v1 = v1_, v2 = v2_, v3 = v3_;
    // At most seven tail bytes are pending, which leaves the top byte free for the length: after
    // nine bytes it is 9 and tail_ holds the ninth.
    const uint64_t b = ((length_ & 0xFF) << 56) | tail_;
    v3 ^= b;
    sip_round(v0, v1, v2, v3);
    v0 ^= b;
    v2 ^= 0xFF;
    for (int i = 0; i < 3; ++i)
        sip_round(v0, v1, v2, v3);
    return v0 ^ v1 ^ v2 ^ v3;
}

} // namespace bt
