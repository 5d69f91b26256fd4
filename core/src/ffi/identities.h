#pragma once

#include "bt.h"
#include "object_db/identity_cache.h"

#include <string>
#include <string_view>

namespace bt::ffi {

// The ".mailmap" file of a working directory.
std::string mailmapPath(std::string_view workingDir);

// The interned identities as owned C records.
BtIdentity* identityRecords(const IdentityCache& cache, uint64_t& len, uint64_t& capacity);
void freeIdentityRecords(BtIdentity* items, uint64_t len, uint64_t capacity);

// Texts cannot carry a NUL through a C string: they end at the first one.
inline std::string_view untilNul(std::string_view text) { return text.substr(0, text.find('\0')); }

} // namespace bt::ffi
