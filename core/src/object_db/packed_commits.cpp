#include "object_db/packed_commits.h"

#include "object_db/object/parsing.h"
#include "utils/work_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace bt {

namespace {

// How many pieces are looked at to tell a pack written commits first from one that mixes them
// with trees and blobs, as fast-import writes.
constexpr size_t kLayoutSamples = 64;
// Pieces whose pages are let go of together once read: the objects' pages would otherwise stay
// mapped until the pass ends.
constexpr int64_t kReleaseGroup = 16;
// How many pieces the readers may run ahead of the piece to be added next.
constexpr int64_t kReadAhead = 32;

// The commit section of a pack: the index's positions of the objects in its first pieces,
// grouped by the piece they start in, each with its object's place in the piece above it, so
// that a piece sorts into pack order on its own.
struct Chunks {
    uint64_t bytes; // of a piece
    std::vector<uint32_t> begins; // piece k's entries are entries[begins[k] .. begins[k + 1])
    std::vector<uint64_t> entries;

    struct Object {
        uint64_t offset;
        uint32_t position;
    };

    size_t count() const { return begins.size() - 1; }
    Object object(size_t chunk, uint64_t entry) const { return {chunk * bytes + (entry >> 32), uint32_t(entry)}; }
    // The piece's objects, in the order they lie in the pack.
    std::vector<uint64_t> in_pack_order(size_t chunk) const
    {
        std::vector<uint64_t> out(entries.begin() + begins[chunk], entries.begin() + begins[chunk + 1]);
        std::sort(out.begin(), out.end());
        return out;
    }
};

bool holds_trees_or_blobs(const PackFile& pack, uint64_t firstOffset)
{
    const Result<std::optional<ObjectKind>> kind = pack.stored_kind_at(firstOffset);
    return kind.ok() && *kind && (**kind == ObjectKind::Tree || **kind == ObjectKind::Blob);
}

// How many pieces, from the start, hold the commits, from the offset of each piece's first object
// (UINT64_MAX for an empty piece): git writes commits and tags first, then trees and blobs. Zero
// for a pack laid out otherwise.
size_t commit_section(const PackFile& pack, const std::vector<uint64_t>& firsts)
{
    const auto startsTreesOrBlobs = [&](size_t chunk) {
        return firsts[chunk] != UINT64_MAX && holds_trees_or_blobs(pack, firsts[chunk]);
    };
    size_t lo = 0;
    size_t hi = firsts.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (startsTreesOrBlobs(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    for (size_t k = 0; k < kLayoutSamples && lo > 0; ++k)
        if (startsTreesOrBlobs(k * lo / kLayoutSamples))
            return 0;
    return lo;
}

// None for a pack that is not laid out commits first, or whose index gives an offset outside it.
std::optional<Chunks> chunk_commit_section(const PackFile& pack, uint64_t bytes)
{
    const uint32_t count = pack.object_count();
    std::vector<uint32_t> sizes(pack.size() / bytes + 1);
    std::vector<uint64_t> firsts(sizes.size(), UINT64_MAX);
    for (uint32_t position = 0; position < count; ++position) {
        const Result<uint64_t> offset = pack.offset_at(position);
        if (!offset.ok() || *offset >= pack.size())
            return std::nullopt;
        ++sizes[*offset / bytes];
        firsts[*offset / bytes] = std::min(firsts[*offset / bytes], *offset);
    }
    const size_t section = commit_section(pack, firsts);
    if (section == 0)
        return std::nullopt;
    Chunks c{bytes, std::vector<uint32_t>(section + 1), {}};
    for (size_t k = 0; k < section; ++k)
        c.begins[k + 1] = c.begins[k] + sizes[k];
    c.entries.resize(c.begins[section]);
    std::vector<uint32_t> filled(c.begins.begin(), c.begins.end() - 1);
    for (uint32_t position = 0; position < count; ++position)
        if (const uint64_t offset = *pack.offset_at(position); offset / bytes < section)
            c.entries[filled[offset / bytes]++] = (offset % bytes) << 32 | position;
    return c;
}

// Reads the pieces from last to first and adds each piece's commits to the cache in that order
// once the pieces after it are in.
class PackPass {
public:
    PackPass(const PackFile& pack, const Chunks& chunks, const std::weak_ptr<CommitInfoCache>& cache,
             const std::function<bool()>& canceled)
        : pack_(pack), chunks_(chunks), cache_(cache), canceled_(canceled), ready_(chunks.count()),
          nextToRead_(int64_t(chunks.count()) - 1), nextToAdd_(int64_t(chunks.count()) - 1)
    {
    }

    void work(Inflater& inflater)
    {
        for (;;) {
            if (stop_.load(std::memory_order_relaxed))
                return;
            if ((canceled_ && canceled_()) || cache_.expired()) {
                std::lock_guard lock(mutex_);
                stop_.store(true);
                added_or_stopped_.notify_all();
                return;
            }
            const int64_t chunk = nextToRead_.fetch_sub(1, std::memory_order_relaxed);
            if (chunk < 0 || !wait_for_turn(chunk))
                return;
            hand_in(size_t(chunk), read(size_t(chunk), inflater));
        }
    }

    bool stopped() const { return stop_.load(); }
    size_t added() const { return added_; }

private:
    CommitBatch read(size_t chunk, Inflater& inflater) const
    {
        CommitBatch batch;
        std::string head;
        const std::vector<uint64_t> entries = chunks_.in_pack_order(chunk);
        // The ids lie all over the index: start loading some ahead of the one read.
        constexpr size_t kAhead = 8;
        for (size_t k = 0; k < entries.size(); ++k) {
            if (k + kAhead < entries.size())
                pack_.prefetch_id(uint32_t(entries[k + kAhead]));
            const auto [offset, position] = chunks_.object(chunk, entries[k]);
            const Result<bool> commit = pack_.read_whole_commit_head_at(offset, inflater, head);
            if (!commit.ok() || !*commit)
                continue;
            auto parsed = parse_commit_time_and_parents(head);
            if (parsed.ok())
                batch.add(pack_.id_at(position), int64_t(parsed->committer_time), parsed->parents);
        }
        return batch;
    }

    // Adding commits to the cache is one worker's work at a time, and slower than reading them:
    // a reader that ran far ahead would hold the pages and the commits of every piece it read
    // until they were added.
    bool wait_for_turn(int64_t chunk)
    {
        std::unique_lock lock(mutex_);
        added_or_stopped_.wait(lock, [&] { return nextToAdd_ - chunk < kReadAhead || stop_.load(); });
        return !stop_.load();
    }

    // The worker that hands in the piece next to be added adds it, and any that came before it
    // was their turn; the others go on reading.
    void hand_in(size_t chunk, CommitBatch batch)
    {
        {
            std::lock_guard lock(mutex_);
            ready_[chunk] = std::move(batch);
            if (adding_)
                return;
            adding_ = true;
        }
        for (;;) {
            CommitBatch next;
            size_t chunk = 0;
            {
                std::lock_guard lock(mutex_);
                if (nextToAdd_ < 0 || !ready_[size_t(nextToAdd_)]) {
                    adding_ = false;
                    return;
                }
                chunk = size_t(nextToAdd_--);
                next = std::move(*ready_[chunk]);
                ready_[chunk].reset();
            }
            added_or_stopped_.notify_all();
            // Every piece above this one is read. Released a group at a time, as each release
            // costs every core a flush of its address translations.
            if (chunk % kReleaseGroup == 0)
                pack_.release_object_pages((chunk + 1) * chunks_.bytes, (chunk + 1 + kReleaseGroup) * chunks_.bytes);
            if (const std::shared_ptr<CommitInfoCache> cache = cache_.lock())
                cache->insert(next);
            added_ += next.ids.size();
        }
    }

    const PackFile& pack_;
    const Chunks& chunks_;
    const std::weak_ptr<CommitInfoCache>& cache_;
    const std::function<bool()>& canceled_;
    std::atomic<bool> stop_{false};

    std::mutex mutex_;
    std::condition_variable added_or_stopped_;
    std::vector<std::optional<CommitBatch>> ready_;
    std::atomic<int64_t> nextToRead_;
    int64_t nextToAdd_; // below zero once all are added
    bool adding_ = false;
    size_t added_ = 0; // by the adding worker only
};

} // namespace

Result<size_t> read_packed_commits(const ObjectDb& db, const std::weak_ptr<CommitInfoCache>& cache,
                                   const std::function<bool()>& canceled, const PackPassSettings& settings)
{
    size_t read = 0;
    const size_t workers = WorkPool::shared().thread_count();
    std::vector<std::unique_ptr<Inflater>> inflaters(workers);
    // The first pack listed is the newest: older ones go first, as the commits within a pack do.
    for (auto pack = db.packs().rbegin(); pack != db.packs().rend(); ++pack) {
        if (pack->object_count() < settings.fromObjects)
            continue;
        const std::optional<Chunks> chunks = chunk_commit_section(*pack, settings.pieceBytes);
        if (!chunks)
            continue;
        if (const std::shared_ptr<CommitInfoCache> held = cache.lock())
            held->reserve(held->size() + chunks->entries.size());
        PackPass pass(*pack, *chunks, cache, canceled);
        WorkPool::shared().run(workers, [&](size_t worker, size_t begin, size_t end) {
            if (!inflaters[worker])
                inflaters[worker] = std::make_unique<Inflater>();
            for (size_t k = begin; k < end; ++k)
                pass.work(*inflaters[worker]);
        });
        pack->release_pages();
        if (pass.stopped())
            return Error::canceled();
        read += pass.added();
    }
    return read;
}

} // namespace bt
