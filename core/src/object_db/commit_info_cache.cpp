#include "object_db/commit_info_cache.h"

#include <algorithm>
#include <mutex>

namespace bt {

std::optional<CommitInfo> CommitInfoCache::find(const Oid& id) const
{
    std::vector<Oid> parents;
    CommitInfo info;
    if (!find(id, parents, info.committer_time))
        return std::nullopt;
    for (const Oid& parent : parents)
        info.parents.push_back(parent);
    return info;
}

bool CommitInfoCache::find(const Oid& id, std::vector<Oid>& parents, int64_t& committerTime) const
{
    std::shared_lock lock(mutex_);
    const uint32_t at = index_.find(id);
    if (at == OidIndexMap::kNone)
        return false;
    parents.clear();
    for (size_t k = parentBegin_[at]; k < parentBegin_[at + 1]; ++k)
        parents.push_back(parent_id(k));
    committerTime = committerTimes_[at];
    return true;
}

Oid CommitInfoCache::parent_id(size_t at) const
{
    if (parents_[at] != OidIndexMap::kNone)
        return ids_[parents_[at]];
    const auto it = std::lower_bound(unheld_.begin(), unheld_.end(), at,
                                     [](const std::pair<uint32_t, Oid>& entry, size_t place) { return entry.first < place; });
    return it->second;
}

template <class ParentAt>
void CommitInfoCache::add(const Oid& id, int64_t committerTime, size_t parentCount, ParentAt parentAt)
{
    const auto place = uint32_t(ids_.size());
    ids_.push_back(id);
    if (index_.insert_unless_held(place) != place) {
        ids_.pop_back();
        return;
    }
    committerTimes_.push_back(committerTime);
    for (size_t k = 0; k < parentCount; ++k) {
        const Oid& parent = parentAt(k);
        // A batch's commits come parent first: most first parents were added just before.
        const uint32_t parentPlace =
            place > 0 && ids_[place - 1] == parent ? place - 1 : index_.find(parent);
        if (parentPlace == OidIndexMap::kNone)
            unheld_.emplace_back(uint32_t(parents_.size()), parent);
        parents_.push_back(parentPlace);
    }
    parentBegin_.push_back(uint32_t(parents_.size()));
}

void CommitInfoCache::insert(const Oid& id, const CommitInfo& info)
{
    std::unique_lock lock(mutex_);
    add(id, info.committer_time, info.parents.size(), [&](size_t k) -> const Oid& { return info.parents[k]; });
}

void CommitInfoCache::insert(const CommitBatch& batch)
{
    std::unique_lock lock(mutex_);
    // Last first: a batch follows lines of history from child to parent, so each parent is then
    // held when its child comes and takes its place at once.
    for (size_t i = batch.ids.size(); i-- > 0;) {
        const uint32_t parentBegin = i ? batch.parentEnds[i - 1] : 0;
        add(batch.ids[i], batch.committerTimes[i], batch.parentEnds[i] - parentBegin,
            [&](size_t k) -> const Oid& { return batch.parents[parentBegin + k]; });
    }
}

NumberedCommits CommitInfoCache::numbered()
{
    // Exclusive: parents that came after their children take their places here, for good.
    std::unique_lock lock(mutex_);
    std::erase_if(unheld_, [&](const std::pair<uint32_t, Oid>& entry) {
        parents_[entry.first] = index_.find(entry.second);
        return parents_[entry.first] != OidIndexMap::kNone;
    });
    NumberedCommits out;
    out.ids = ids_;
    out.idSlots = index_.slots();
    out.committerTimes = committerTimes_;
    out.parentBegin = parentBegin_;
    out.parents = parents_;
    out.unheld = unheld_;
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
