#include "walk/db_commit_source.h"

#include "object_db/packed_commits.h"
#include "object_db/reachable_commits.h"
#include "walk/held_reach.h"
#include "utils/work_pool.h"

namespace bt {

Status DbCommitSource::lookup(const Oid& id, CommitFacts& out)
{
    // Most lookups of a walk that read ahead are cache hits.
    if (const auto cache = cache_.lock(); cache && cache->find(id, out.parents, out.committerTime)) {
        out.generation = kInfiniteGeneration;
        return success();
    }
    BT_TRY_ASSIGN(CommitInfo info, get_commit_info(db_, cache_, inflater_, id));
    out.parents.clear();
    for (size_t i = 0; i < info.parents.size(); ++i)
        out.parents.push_back(info.parents[i]);
    out.generation = info.generation;
    out.committerTime = info.committer_time;
    return success();
}

Result<int64_t> DbCommitSource::committer_time(const Oid& id)
{
    return get_committer_time(db_, cache_, inflater_, id);
}

Result<std::vector<int64_t>> DbCommitSource::committer_times(const std::vector<Oid>& ids)
{
    // Below this a run on the pool costs more than it saves.
    constexpr size_t parallelFrom = 256;
    if (db_.commit_graph() || ids.size() < parallelFrom)
        return CommitSource::committer_times(ids);
    std::vector<std::unique_ptr<Inflater>> inflaters(WorkPool::shared().thread_count());
    auto times = ordered_parallel_map<int64_t>(ids.size(), [&](size_t worker, size_t index) -> Result<int64_t> {
        if (!inflaters[worker])
            inflaters[worker] = std::make_unique<Inflater>();
        return get_committer_time(db_, cache_, *inflaters[worker], ids[index]);
    });
    if (!times.ok())
        return std::move(times).error().context("get committer times");
    return times;
}

// Times are held unknown only where a pass in pack order read no further than the parents: a
// second pass reading dates learns them all far sooner than reading each commit on its own.
Status DbCommitSource::read_times_not_held(const std::function<bool()>& canceled)
{
    size_t missing = 0;
    if (const auto cache = cache_.lock())
        missing = cache->without_time();
    else
        return Error::canceled();
    if (missing > 0)
        BT_TRY(read_packed_commits(db_, cache_, canceled, DatesWanted::all(), packPass_));
    return success();
}

uint32_t DbCommitSource::held_place(const Oid& id) const
{
    const auto cache = cache_.lock();
    return cache ? cache->place_of(id) : OidIndexMap::kNone;
}

std::vector<uint32_t> DbCommitSource::held_places(const std::vector<Oid>& ids) const
{
    const auto cache = cache_.lock();
    return cache ? cache->places_of(ids) : std::vector<uint32_t>(ids.size(), OidIndexMap::kNone);
}

// The cache is held only for moments: a caller that releases it while the reads run stops them.
Status DbCommitSource::read_ahead(const std::vector<Oid>& starts, bool allDates, const std::function<bool()>& canceled)
{
    if (db_.commit_graph())
        return success();
    // A cache that holds no more commits than there are starts holds at most their dates: the
    // whole history is still to read, and reading it in pack order beats following parents.
    bool fresh = false;
    if (const auto cache = cache_.lock())
        fresh = cache->size() <= starts.size();
    if (fresh) {
        const DatesWanted dates = allDates ? DatesWanted::all() : DatesWanted::of(starts);
        BT_TRY_ASSIGN(const size_t packed, read_packed_commits(db_, cache_, canceled, dates, packPass_));
        if (packed > 0)
            return read_rest_of_packed(starts, canceled);
    }
    // An earlier walk in graph order may have left dates unread: read them all at once rather
    // than one by one as this walk meets them.
    if (allDates)
        BT_TRY(read_times_not_held(canceled));
    BT_TRY_ASSIGN(const size_t reached, read_reachable_commits(db_, cache_, starts, canceled));
    if (const auto cache = cache_.lock()) {
        HeldCommits held = cache->held();
        // Every commit reached is held, so as many held means no other.
        const bool onlyReachable = held.count == reached;
        readAhead_ = ReadAhead{std::move(held), starts, onlyReachable, {}};
    }
    return success();
}

// The pass over the packs leaves out loose commits, deltas and whatever else it passed over:
// read those the starts reach until every reached commit is held, or until nothing more can be
// read, which the walk then reports.
Status DbCommitSource::read_rest_of_packed(const std::vector<Oid>& starts, const std::function<bool()>& canceled)
{
    for (;;) {
        HeldCommits held;
        HeldReach reach;
        size_t before = 0;
        if (const auto cache = cache_.lock()) {
            held = cache->held();
            reach = reach_held(held, starts, cache->places_of(starts), db_.shallow());
            before = cache->size();
        } else {
            return Error::canceled();
        }
        // A reference to a tree or a blob is no commit to read; the walk passes over it.
        std::erase_if(reach.unheld, [&](const Oid& id) {
            const Result<std::optional<ObjectKind>> kind = db_.packed_kind(id);
            return kind.ok() && *kind && **kind != ObjectKind::Commit;
        });
        if (!reach.unheld.empty())
            BT_TRY(read_reachable_commits(db_, cache_, reach.unheld, canceled, true));
        const auto cache = cache_.lock();
        if (!cache)
            return Error::canceled();
        if (reach.unheld.empty() || cache->size() == before) {
            const bool onlyReachable = reach.unheld.empty();
            if (reach.count == held.count)
                reach.reached.clear();
            readAhead_ = ReadAhead{std::move(held), starts, onlyReachable, std::move(reach.reached)};
            return success();
        }
    }
}

} // namespace bt
