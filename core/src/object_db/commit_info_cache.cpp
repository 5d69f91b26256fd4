#include "object_db/commit_info_cache.h"

#include <mutex>

namespace bt {

std::optional<CommitInfo> CommitInfoCache::find(const Oid& id) const
{
    std::shared_lock lock(mutex_);
    const uint32_t at = index_.find(id);
    if (at == OidIndexMap::kNone)
        return std::nullopt;
    const Record& record = records_[at];
    const size_t end = at + 1 < records_.size() ? records_[at + 1].parentBegin : parents_.size();
    CommitInfo info;
    for (size_t k = record.parentBegin; k < end; ++k)
        info.parents.push_back(parents_[k]);
    info.generation = record.generation;
    info.committer_time = record.committerTime;
    return info;
}

void CommitInfoCache::insert(const Oid& id, const CommitInfo& info)
{
    std::unique_lock lock(mutex_);
    if (index_.find(id) != OidIndexMap::kNone)
        return;
    records_.push_back(Record{info.generation, info.committer_time, uint32_t(parents_.size())});
    for (size_t k = 0; k < info.parents.size(); ++k)
        parents_.push_back(info.parents[k]);
    ids_.push_back(id);
    index_.insert(uint32_t(ids_.size() - 1));
}

} // namespace bt
