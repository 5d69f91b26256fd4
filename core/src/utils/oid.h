#pragma once

#include "bt.h"
#include "utils/result.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace bt {

// A SHA-1 object id as its 20 raw bytes.
using Oid = std::array<uint8_t, 20>;

Oid oid_from_bt(const BtOid& oid);
BtOid oid_to_bt(const Oid& oid);

// Exactly 40 hexadecimal digits, either case: "OID length must be 40" / "invalid hex value".
Result<Oid> parse_oid(std::string_view hex);
std::string format_oid_hex(const Oid& oid);

inline bool is_zero(const Oid& oid)
{
    for (uint8_t b : oid)
        if (b)
            return false;
    return true;
}

// Ids are already uniformly distributed: their first bytes make a good hash.
struct OidHash {
    size_t operator()(const Oid& oid) const
    {
        uint64_t h;
        std::memcpy(&h, oid.data(), sizeof h);
        return size_t(h);
    }
};

} // namespace bt
