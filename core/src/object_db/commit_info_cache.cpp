#include "object_db/commit_info_cache.h"

#include <mutex>

namespace bt {

std::optional<CommitInfo> CommitInfoCache::find(const Oid& id) const
{
    std::shared_lock lock(mutex_);
    auto it = map_.find(id);
    if (it == map_.end())
        return std::nullopt;
    return it->second;
}

void CommitInfoCache::insert(const Oid& id, const CommitInfo& info)
{
    std::unique_lock lock(mutex_);
    map_.insert_or_assign(id, info);
}

} // namespace bt
