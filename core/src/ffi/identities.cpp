#include "ffi/identities.h"

#include "ffi/ffi.h"

namespace bt::ffi {

std::string mailmapPath(std::string_view workingDir)
{
    std::string path(workingDir);
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + ".mailmap";
}

BtIdentity* identityRecords(const IdentityCache& cache, uint64_t& len, uint64_t& capacity)
{
    std::vector<BtIdentity> records;
    records.reserve(cache.size());
    for (size_t i = 0; i < cache.size(); ++i) {
        const auto& [name, email] = cache.get(i);
        records.push_back(BtIdentity{ownedString(untilNul(name)), ownedString(untilNul(email))});
    }
    return copyItems(records, len, capacity);
}

void freeIdentityRecords(BtIdentity* items, uint64_t len, uint64_t capacity)
{
    for (uint64_t i = 0; i < len; ++i) {
        std::free(items[i].name);
        std::free(items[i].email);
    }
    freePart(items, capacity);
}

} // namespace bt::ffi
