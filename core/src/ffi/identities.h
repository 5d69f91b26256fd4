#pragma once

#include "bt.h"
#include "object_db/identity_cache.h"

#include <string>
#include <string_view>

namespace bt::ffi {

// The ".mailmap" file of a working directory.
std::string mailmap_path(std::string_view workingDir);

// The interned identities as owned C records.
BtIdentity* identity_records(const IdentityCache& cache, uint64_t& len, uint64_t& capacity);
void free_identity_records(BtIdentity* items, uint64_t len, uint64_t capacity);

// Texts cannot carry a NUL through a C string: they end at the first one.
inline std::string_view until_nul(std::string_view text) { return text.substr(0, text.find('\0')); }

} // namespace bt::ffi
