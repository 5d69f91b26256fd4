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

} // namespace bt::ffi
