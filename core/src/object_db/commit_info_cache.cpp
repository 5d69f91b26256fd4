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
    info.committer_time = record.committerTime;
    return info;
}

bool CommitInfoCache::find(const Oid& id, std::vector<Oid>& parents, int64_t& committerTime) const
{
    std::shared_lock lock(mutex_);
    const uint32_t at = index_.find(id);
    if (at == OidIndexMap::kNone)
        return false;
    const Record& record = records_[at];
    const size_t end = at + 1 < records_.size() ? records_[at + 1].parentBegin : parents_.size();
    parents.assign(parents_.begin() + record.parentBegin, parents_.begin() + ptrdiff_t(end));
    committerTime = record.committerTime;
    return true;
}

void CommitInfoCache::insert(const Oid& id, const CommitInfo& info)
{
    std::unique_lock lock(mutex_);
    if (index_.find(id) != OidIndexMap::kNone)
        return;
    records_.push_back(Record{info.committer_time, uint32_t(parents_.size())});
    for (size_t k = 0; k < info.parents.size(); ++k)
        parents_.push_back(info.parents[k]);
    ids_.push_back(id);
    index_.insert(uint32_t(ids_.size() - 1));
}

void CommitInfoCache::insert(const CommitBatch& batch)
{
    std::unique_lock lock(mutex_);
    uint32_t parentBegin = 0;
    for (size_t i = 0; i < batch.ids.size(); ++i) {
        const uint32_t parentEnd = batch.parentEnds[i];
        if (index_.find(batch.ids[i]) == OidIndexMap::kNone) {
            records_.push_back(
                Record{batch.committerTimes[i], uint32_t(parents_.size())});
            parents_.insert(parents_.end(), batch.parents.begin() + parentBegin, batch.parents.begin() + parentEnd);
            ids_.push_back(batch.ids[i]);
            index_.insert(uint32_t(ids_.size() - 1));
        }
        parentBegin = parentEnd;
    }
}

NumberedCommits CommitInfoCache::numbered() const
{
    std::shared_lock lock(mutex_);
    NumberedCommits out;
    out.ids = ids_;
    out.idSlots = index_.slots();
    out.committerTimes.reserve(records_.size());
    out.parentBegin.reserve(records_.size() + 1);
    for (const Record& record : records_) {
        out.committerTimes.push_back(record.committerTime);
        out.parentBegin.push_back(record.parentBegin);
    }
    out.parentBegin.push_back(uint32_t(parents_.size()));
    // Not on the work pool: its workers may be reading for another walk that waits to insert
    // here. The lookups do not depend on each other, so the processor overlaps their misses.
    out.parents.reserve(parents_.size());
    for (size_t k = 0; k < parents_.size(); ++k) {
        out.parents.push_back(index_.find(parents_[k]));
        if (out.parents.back() == OidIndexMap::kNone)
            out.unheld.emplace_back(uint32_t(k), parents_[k]);
    }
    return out;
}

size_t CommitInfoCache::size() const
{
    std::shared_lock lock(mutex_);
    return ids_.size();
}

void CommitBatch::add(const Oid& id, int64_t committerTime, const OidList& commitParents)
{
    ids.push_back(id);
    committerTimes.push_back(committerTime);
    for (size_t k = 0; k < commitParents.size(); ++k)
        parents.push_back(commitParents[k]);
    parentEnds.push_back(uint32_t(parents.size()));
}

} // namespace bt
