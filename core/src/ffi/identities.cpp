/*
 * Builds the path of a working directory's mailmap and copies an identity cache into C records,
 * which free_identity_records releases.
 */
#include "ffi/identities.h"

#include "ffi/ffi.h"

namespace bt::ffi {

std::string mailmap_path(std::string_view workingDir)
{
    std::string path(workingDir);
    // "/repo" and "/repo/" both give "/repo/.mailmap", while an empty directory gives the relative
    // ".mailmap".
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + ".mailmap";
}

BtIdentity* identity_records(const IdentityCache& cache, uint64_t& len, uint64_t& capacity)
{
    std::vector<BtIdentity> records;
    records.reserve(cache.size());
    // Keeps the cache's order, so an identity has the same index in the array as in the cache.
    for (size_t i = 0; i < cache.size(); ++i) {
        const auto& [name, email] = cache.get(i);
        records.push_back(BtIdentity{owned_string(until_nul(name)), owned_string(until_nul(email))});
    }
    return copy_items(records, len, capacity);
}

void free_identity_records(BtIdentity* items, uint64_t len, uint64_t capacity)
{
    for (uint64_t i = 0; i < len; ++i) {
        std::free(items[i].name);
        std::free(items[i].email);
    }
    free_part(items, capacity);
}

} // namespace bt::ffi
