/*
 * Remembers the parents and committer times of commits already read, in flat append-only tables
 * guarded by one reader-writer lock. Adding a commit appends its id, time and parents' places; an
 * index turns an id into its place, and the look-ups read the tables from there. A parent not held
 * when its child came is written as kNone, with its id in a side list sorted by slot. The commits
 * handed out for a walk share the tables themselves, so the walk needs no lock.
 */
#include "object_db/commit_info_cache.h"

#include <algorithm>
#include <mutex>
#include <span>

namespace bt {

// The index is built on the id table, so tables_ has to be initialised before index_, as the
// member order ensures.
CommitInfoCache::CommitInfoCache(std::string label)
    : label_(std::move(label)), tables_(std::make_shared<CommitTables>()), index_(tables_->ids)
{
    // The table has one entry more than there are commits, so parentBegin[at + 1] exists for the
    // last one too. After a root and then a commit with two parents it reads 0, 0, 2.
    tables_->parentBegin.push_back(0);
}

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
    // A commit held without its time counts as absent here, while find_parents still answers for
    // it.
    if (at == OidIndexMap::kNone || tables_->committerTimes[at] == CommitInfo::UnknownTime)
        return false;
    committerTime = tables_->committerTimes[at];
    parents_at(at, parents);
    return true;
}

bool CommitInfoCache::find_parents(const Oid& id, std::vector<Oid>& parents) const
{
    std::shared_lock lock(mutex_);
    const uint32_t at = index_.find(id);
    if (at == OidIndexMap::kNone)
        return false;
    parents_at(at, parents);
    return true;
}

void CommitInfoCache::parents_at(uint32_t at, std::vector<Oid>& parents) const
{
    const CommitTables& t = *tables_;
    parents.clear();
    for (size_t k = t.parentBegin[at]; k < t.parentBegin[at + 1]; ++k)
        parents.push_back(parent_id(k));
}

size_t CommitInfoCache::without_time() const
{
    std::shared_lock lock(mutex_);
    return withoutTime_;
}

Oid CommitInfoCache::parent_id(size_t at) const
{
    if (const uint32_t place = tables_->parents[at]; place != OidIndexMap::kNone)
        return tables_->ids[place];
    // Slots only grow as parents are appended, so unheld_ is sorted and can be bisected. Every
    // kNone slot got an entry when it was added, which is why the result is used without a check.
    const auto it = std::lower_bound(unheld_.begin(), unheld_.end(), at,
                                     [](const std::pair<uint32_t, Oid>& entry, size_t place) { return entry.first < place; });
    return it->second;
}

template <class ParentAt>
void CommitInfoCache::add(const Oid& id, int64_t committerTime, size_t parentCount, ParentAt parentAt)
{
    CommitTables& t = *tables_;
    const auto place = uint32_t(t.ids.size());
    // The index is given only a place, so the id must be in the table before the index can compare
    // it; for an id already held it is popped again.
    t.ids.push_back(id);
    if (const uint32_t held = index_.insert_unless_held(place); held != place) {
        t.ids.pop_back();
        if (t.committerTimes[held] == CommitInfo::UnknownTime && committerTime != CommitInfo::UnknownTime) {
            t.committerTimes.store(held, committerTime);
            --withoutTime_;
        }
        return;
    }
    t.committerTimes.push_back(committerTime);
    withoutTime_ += committerTime == CommitInfo::UnknownTime;
    for (size_t k = 0; k < parentCount; ++k) {
        const Oid& parent = parentAt(k);
        // A batch's commits come parent first: most first parents were added just before.
        const uint32_t parentPlace = place > 0 && t.ids[place - 1] == parent ? place - 1 : index_.find(parent);
        // Read before the push below, so the size is the slot this parent is about to take. That
        // slot stays kNone even if the parent is added later.
        if (parentPlace == OidIndexMap::kNone)
            unheld_.emplace_back(uint32_t(t.parents.size()), parent);
        t.parents.push_back(parentPlace);
    }
    t.parentBegin.push_back(uint32_t(t.parents.size()));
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
    // The index's slots lie all over it, and so do the ids they lead to: start loading the slots
    // some commits ahead of the one added, and the parents' held ids half as far ahead.
    constexpr size_t kSlotsAhead = 16;
    constexpr size_t kIdsAhead = 8;
    const auto parentsOf = [&](size_t i) {
        // With parentEnds 2, 3, commit 0 has parents 0 and 1 of the pool, and commit 1 has parent
        // 2 alone.
        const uint32_t begin = i ? batch.parentEnds[i - 1] : 0;
        return std::span(batch.parents).subspan(begin, batch.parentEnds[i] - begin);
    };
    for (size_t i = batch.ids.size(); i-- > 0;) {
        if (i >= kSlotsAhead) {
            index_.prefetch(batch.ids[i - kSlotsAhead]);
            for (const Oid& parent : parentsOf(i - kSlotsAhead))
                index_.prefetch(parent);
        }
        // At i = 20 this wants the ids of commit 12's parents, whose slots were requested back at
        // i = 28.
        if (i >= kIdsAhead)
            for (const Oid& parent : parentsOf(i - kIdsAhead))
                index_.prefetch_held(parent);
        const auto parents = parentsOf(i);
        add(batch.ids[i], batch.committerTimes[i], parents.size(), [&](size_t k) -> const Oid& { return parents[k]; });
    }
}

void CommitInfoCache::reserve(size_t count)
{
    std::unique_lock lock(mutex_);
    index_.reserve(count);
}

HeldCommits CommitInfoCache::held() const
{
    std::shared_lock lock(mutex_);
    HeldCommits out{tables_, uint32_t(tables_->ids.size()), {}};
    out.unheld.reserve(unheld_.size());
    // The index is asked again because a parent missing when its child came may have been added
    // since.
    for (const auto& [at, id] : unheld_)
        out.unheld.push_back({at, id, index_.find(id)});
    return out;
}

uint32_t CommitInfoCache::place_of(const Oid& id) const
{
    std::shared_lock lock(mutex_);
    return index_.find(id);
}

std::vector<uint32_t> CommitInfoCache::places_of(const std::vector<Oid>& ids) const
{
    std::vector<uint32_t> places(ids.size());
    std::shared_lock lock(mutex_);
    // Each search starts far from the last: start loading some ahead of the one searched.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i + kAhead < ids.size())
            index_.prefetch(ids[i + kAhead]);
        places[i] = index_.find(ids[i]);
    }
    return places;
}

size_t CommitInfoCache::size() const
{
    std::shared_lock lock(mutex_);
    return tables_->ids.size();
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
