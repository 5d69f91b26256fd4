#pragma once

#include <cstdint>
#include <string_view>

namespace bt {

// Incremental SipHash-1-3 with a 128-bit key, 64-bit result.
class SipHasher13 {
public:
    SipHasher13(uint64_t k0 = 0, uint64_t k1 = 0);
    void write(std::string_view bytes);
    void write_u64(uint64_t value); // little-endian
    uint64_t finish() const;

private:
    void compress(uint64_t m);

    uint64_t v0_, v1_, v2_, v3_;
    uint64_t tail_ = 0;
    unsigned ntail_ = 0;
    uint64_t length_ = 0;
};

} // namespace bt
