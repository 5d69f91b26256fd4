/*
 * Runs history walks in the core and unpacks their result. `run`, `ofCommit` and `range` each make
 * one core call that fills `revisions_`, and return the walk only when it succeeds; `storage` then
 * splits the flat id list into commits and parents. The static `storage` works on bare
 * `BtRevisions`, so it can also take the partial result that `run` hands to `onFirstPart`.
 */
#include "CoreBindings/Walks/BtRevisionWalk.h"

#include "CoreBindings/BtError.h"
#include "CoreBindings/Walks/BtWalkCancellation.h"
#include "CoreBindings/Walks/CommitGraphCache.h"
#include "platform/GuiThreadWait.h"

namespace krel {

krel::GitResult<BtRevisionWalk> BtRevisionWalk::run(const QString& gitDir, const Request& request,
                                                    const CommitGraphCache& cache,
                                                    const std::shared_ptr<krel::JobMonitor>& monitor)
{
    const auto wait = krel::GuiThreadWait::onDisk(QStringLiteral("a history walk in ") + gitDir);
    const std::vector<BtOid> starts = Sha::toBt(request.starts);
    const std::vector<BtOid> priority = Sha::toBt(request.priority);
    BtRevisionWalk walk;
    BtResult result;
    // It captures nothing so that it converts to a plain C function pointer; the request reaches
    // it as `context`. The core gets a null pointer instead when `onFirstPart` is empty, since
    // calling an empty std::function throws.
    const auto onFirstPart = [](void* context, BtRevisions* part) {
        // Takes over the part and frees it when the callback ends, so `onFirstPart` must copy what
        // it wants to keep.
        BtOwned<BtRevisions, bt_free_revisions> owned;
        *owned.out() = *part;
        static_cast<const Request*>(context)->onFirstPart(*owned);
    };
    {
        const BtWalkCancellation cancellation(monitor);
        // The core's flag asks for date order.
        result = bt_get_revisions_with_first_part(
            gitDir.toUtf8().constData(), starts.data(), starts.size(), !request.topoOrder, request.pageSize,
            request.pageCount, priority.data(), priority.size(), request.firstPart,
            request.onFirstPart ? +onFirstPart : nullptr, const_cast<Request*>(&request), cache.handle(),
            cancellation.token(), walk.revisions_.out());
    }
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    return walk;
}

krel::GitResult<BtRevisionWalk> BtRevisionWalk::ofCommit(const QString& gitDir, const Sha& commit,
                                                         const CommitGraphCache& cache,
                                                         const std::shared_ptr<krel::JobMonitor>& monitor)
{
    const auto wait = krel::GuiThreadWait::onDisk(QStringLiteral("a history walk in ") + gitDir);
    const BtOid oid = Sha::toBt(std::span(&commit, 1)).front();
    BtRevisionWalk walk;
    BtResult result;
    {
        const BtWalkCancellation cancellation(monitor);
        result = bt_get_revisions_of_commit(gitDir.toUtf8().constData(), &oid, cache.handle(), cancellation.token(),
                                            walk.revisions_.out());
    }
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    return walk;
}

// Takes no monitor, so a caller cannot stop this walk once it has begun.
krel::GitResult<BtRevisionWalk> BtRevisionWalk::range(const QString& gitDir, const Sha& first, const Sha& second,
                                                      const CommitGraphCache& cache)
{
    const auto wait = krel::GuiThreadWait::onDisk(QStringLiteral("a history walk in ") + gitDir);
    const BtOid firstOid = Sha::toBt(std::span(&first, 1)).front();
    const BtOid secondOid = Sha::toBt(std::span(&second, 1)).front();
    BtRevisionWalk walk;
    const BtResult result = bt_get_revisions_range(gitDir.toUtf8().constData(), &firstOid, &secondOid, cache.handle(),
                                                   walk.revisions_.out());
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    return walk;
}

std::optional<RevisionStoragePtr> BtRevisionWalk::storage(const BtRevisions& revisions, bool topoOrder, bool reflog)
{
    const uint64_t commitCount = revisions.offset_count;
    if (commitCount > RevisionStorage::Handle::maxCount)
        return std::nullopt;
    std::vector<Sha> shas;
    std::vector<Sha> parents;
    std::vector<int64_t> parentsIndexes;
    shas.reserve(commitCount);
    parentsIndexes.reserve(commitCount);
    // Each record starts with its commit, so the ids left over are parents: 6 ids in 3 records
    // leave 3. The minimum keeps the unsigned subtraction from wrapping when there are more
    // offsets than ids.
    parents.reserve(revisions.oid_count - std::min(revisions.oid_count, commitCount));
    for (uint64_t i = 0; i < commitCount; ++i) {
        const uint64_t start = revisions.offsets[i];
        // Offsets 0, 3, 5 with 6 ids give the records 0-2, 3-4 and 5: the last has no next offset
        // and ends with the list. The commits then have 2, 1 and 0 parents, and `parentsIndexes`
        // becomes 0, 2, 3.
        const uint64_t end = i + 1 < commitCount ? revisions.offsets[i + 1] : revisions.oid_count;
        if (start >= end || end > revisions.oid_count)
            continue; // a malformed record never reads out of bounds
        shas.push_back(Sha::fromBt(revisions.oids[start]));
        // The commit's first parent will land at the present end of `parents`, so this must come
        // before the loop that adds them. A skipped record adds to none of the lists, which keeps
        // `shas` and `parentsIndexes` the same length.
        parentsIndexes.push_back(int64_t(parents.size()));
        for (uint64_t p = start + 1; p < end; ++p)
            parents.push_back(Sha::fromBt(revisions.oids[p]));
    }
    return std::make_shared<const RevisionStorage>(std::move(shas), std::move(parents), std::move(parentsIndexes),
                                                   topoOrder, reflog);
}

} // namespace krel
