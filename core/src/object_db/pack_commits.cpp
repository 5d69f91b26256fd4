#include "object_db/pack_commits.h"

#include "object_db/object/parsing.h"
#include "utils/work_pool.h"

#include <algorithm>
#include <atomic>

namespace bt {

namespace {

// Objects one piece of work covers on average; a piece's commits go into the cache together.
constexpr uint32_t kObjectsPerPiece = 4096;

struct Slot {
    uint64_t offset;
    uint32_t position;
};

// The pack's objects grouped into pieces of neighbouring offsets, so that each piece reads one
// stretch of the pack from front to back instead of jumping about it in id order. Piece k's
// objects are slots[begins[k] .. begins[k + 1]).
struct Pieces {
    std::vector<Slot> slots;
    std::vector<size_t> begins;
};

Pieces pieces_by_offset(const PackFile& pack)
{
    const uint32_t count = pack.object_count();
    Pieces out;
    std::vector<uint64_t> offsets(count);
    uint64_t end = 1;
    for (uint32_t position = 0; position < count; ++position) {
        auto offset = pack.offset_at(position);
        // An unreadable offset is left for the reader that needs the object.
        offsets[position] = offset.ok() ? *offset : UINT64_MAX;
        if (offset.ok())
            end = std::max(end, *offset + 1);
    }
    const size_t pieces = std::max<size_t>(1, count / kObjectsPerPiece);
    const uint64_t stride = (end + pieces - 1) / pieces;
    auto pieceOf = [&](uint64_t offset) { return size_t(offset / stride); };
    out.begins.assign(pieces + 1, 0);
    for (const uint64_t offset : offsets)
        if (offset != UINT64_MAX)
            ++out.begins[pieceOf(offset) + 1];
    for (size_t k = 0; k < pieces; ++k)
        out.begins[k + 1] += out.begins[k];
    out.slots.resize(out.begins[pieces]);
    std::vector<size_t> next(out.begins.begin(), out.begins.end() - 1);
    for (uint32_t position = 0; position < count; ++position)
        if (offsets[position] != UINT64_MAX)
            out.slots[next[pieceOf(offsets[position])]++] = Slot{offsets[position], position};
    return out;
}

Status read_pack(const PackFile& pack, const std::weak_ptr<CommitInfoCache>& weakCache,
                const std::function<bool()>& canceled)
{
    Pieces pieces = pieces_by_offset(pack);
    std::vector<std::unique_ptr<Inflater>> inflaters(WorkPool::shared().thread_count());
    for (auto& inflater : inflaters)
        inflater = std::make_unique<Inflater>();
    std::atomic<bool> stop{false};
    auto stopping = [&] {
        if (stop.load(std::memory_order_relaxed))
            return true;
        if ((canceled && canceled()) || weakCache.expired())
            stop.store(true, std::memory_order_relaxed);
        return stop.load(std::memory_order_relaxed);
    };
    WorkPool::shared().run(pieces.begins.size() - 1, [&](size_t worker, size_t begin, size_t end) {
        Inflater& inflater = *inflaters[worker];
        for (size_t piece = begin; piece < end; ++piece) {
            const auto first = pieces.slots.begin() + ptrdiff_t(pieces.begins[piece]);
            const auto last = pieces.slots.begin() + ptrdiff_t(pieces.begins[piece + 1]);
            std::sort(first, last, [](const Slot& a, const Slot& b) { return a.offset < b.offset; });
            CommitBatch batch;
            for (auto slot = first; slot != last; ++slot) {
                if (stopping())
                    return;
                auto text = pack.read_whole_at(slot->offset, ObjectKind::Commit, inflater);
                if (!text.ok() || !*text)
                    continue;
                auto parsed = parse_commit_time_and_parents(**text);
                if (!parsed.ok())
                    continue;
                batch.add(pack.id_at(slot->position), int64_t(parsed->committer_time), parsed->parents);
            }
            // A whole-history pass would otherwise keep the whole pack resident.
            if (first != last)
                pack.release_pages(first->offset, (last - 1)->offset);
            const std::shared_ptr<CommitInfoCache> cache = weakCache.lock();
            if (!cache) {
                stop.store(true, std::memory_order_relaxed);
                return;
            }
            cache->insert(batch);
        }
    });
    pack.release_index_pages();
    if (stop.load())
        return Error::canceled();
    return success();
}

} // namespace

Status read_pack_commits(const ObjectDb& db, const std::weak_ptr<CommitInfoCache>& weakCache,
                         const std::function<bool()>& canceled)
{
    for (const PackFile& pack : db.packs()) {
        {
            const std::shared_ptr<CommitInfoCache> cache = weakCache.lock();
            if (!cache)
                return Error::canceled();
            if (cache->has_pack(pack.checksum()))
                continue;
            // Room for every object: pages of it that commits do not fill are never touched.
            cache->reserve(pack.object_count());
        }
        BT_TRY(read_pack(pack, weakCache, canceled));
        const std::shared_ptr<CommitInfoCache> cache = weakCache.lock();
        if (!cache)
            return Error::canceled();
        cache->add_pack(pack.checksum());
    }
    return success();
}

} // namespace bt
