#include "object_db/packed_commits.h"

#include "object_db/object/parsing.h"
#include "utils/work_pool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace bt {

namespace {

// How many pieces are looked at to tell a pack written commits first from one that mixes them
// with trees and blobs, as fast-import writes.
constexpr size_t kLayoutSamples = 64;
// How many objects are looked at to tell which way a pack's history runs.
constexpr uint32_t kDirectionSamples = 64;
// A pack that mixes its commits with trees and blobs is read whole only where it holds little
// besides them: read whole, a pack of large files would cost far more than the commits' own reads.
constexpr uint64_t kMixedBytesPerCommit = 1024;
// Pieces whose pages are let go of together once read: the objects' pages would otherwise stay
// mapped until the pass ends.
constexpr size_t kReleaseGroup = 16;
// How many pieces the readers may run ahead of the piece to be added next.
constexpr size_t kReadAhead = 32;
// Copied beyond a piece's end, for the heads of the commits that start near it.
constexpr uint64_t kPieceSlack = 4096;

// What a worker keeps from one piece to the next.
struct Reader {
    Inflater inflater;
    std::string copy; // of the piece being read
};

// The part of a pack that holds its commits: the index's positions of the objects in its first
// pieces (all of them for a mixed pack), grouped by the piece they start in, each with its
// object's place in the piece above it, so that a piece sorts into pack order on its own.
struct Chunks {
    uint64_t bytes; // of a piece
    uint64_t commits; // estimated: a mixed pack holds other objects too
    bool oldestFirst; // the pack's commits run from old to new, as fast-import writes them
    std::vector<uint32_t> begins; // piece k's entries are entries[begins[k] .. begins[k + 1])
    std::vector<uint64_t> entries;

    struct Object {
        uint64_t offset;
        uint32_t position;
    };

    size_t count() const { return begins.size() - 1; }
    Object object(size_t chunk, uint64_t entry) const { return {chunk * bytes + (entry >> 32), uint32_t(entry)}; }
    // The piece's objects, in the order they lie in the pack: a byte of their place in the piece
    // at a time, a counting sort being far cheaper than comparisons for a piece's thousands.
    std::vector<uint64_t> in_pack_order(size_t chunk) const
    {
        std::vector<uint64_t> out(entries.begin() + begins[chunk], entries.begin() + begins[chunk + 1]);
        std::vector<uint64_t> spare(out.size());
        for (unsigned shift = 32; shift < 32 + std::bit_width(bytes - 1); shift += 8) {
            std::array<uint32_t, 257> starts{};
            for (const uint64_t entry : out)
                ++starts[(entry >> shift & 0xff) + 1];
            for (size_t digit = 1; digit < starts.size(); ++digit)
                starts[digit] += starts[digit - 1];
            for (const uint64_t entry : out)
                spare[starts[entry >> shift & 0xff]++] = entry;
            out.swap(spare);
        }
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

struct Direction {
    bool oldestFirst;
    uint32_t commitsSeen; // of the samples
};

// Which way the pack's history runs, from where a few commits' first parents lie: git writes
// newest first, fast-import oldest first. None where the samples meet no commit with its parent.
std::optional<Direction> history_direction(const PackFile& pack)
{
    Inflater inflater;
    std::string head;
    uint32_t older = 0, newer = 0, commits = 0;
    for (uint32_t k = 0; k < kDirectionSamples; ++k) {
        const Result<uint64_t> offset = pack.offset_at(uint32_t(uint64_t(k) * pack.object_count() / kDirectionSamples));
        if (!offset.ok())
            return std::nullopt;
        const Result<bool> commit = pack.read_whole_commit_head_at(*offset, inflater, head);
        if (!commit.ok() || !*commit)
            continue;
        ++commits;
        const auto parsed = parse_commit_time_and_parents(head);
        if (!parsed.ok() || parsed->parents.empty())
            continue;
        const std::optional<uint32_t> parent = pack.position_of(parsed->parents[0]);
        const Result<uint64_t> parentOffset = parent ? pack.offset_at(*parent) : Result<uint64_t>(uint64_t(0));
        if (parent && parentOffset.ok())
            ++(*parentOffset < *offset ? older : newer);
    }
    if (older + newer == 0)
        return std::nullopt;
    return Direction{older > newer, commits};
}

// None for a pack whose commits cannot be told apart cheaply, or whose index gives an offset
// outside it.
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
    const std::optional<Direction> direction = history_direction(pack);
    if (!direction)
        return std::nullopt;
    size_t section = commit_section(pack, firsts);
    uint64_t commits = 0;
    if (section == 0) {
        commits = uint64_t(count) * direction->commitsSeen / kDirectionSamples;
        if (pack.size() > commits * kMixedBytesPerCommit)
            return std::nullopt;
        section = sizes.size();
        // Room for a quarter more than the samples say spares the cache a regrowth.
        commits = std::min<uint64_t>(count, commits + commits / 4);
    }
    Chunks c{bytes, commits, direction->oldestFirst, std::vector<uint32_t>(section + 1), {}};
    for (size_t k = 0; k < section; ++k)
        c.begins[k + 1] = c.begins[k] + sizes[k];
    if (c.commits == 0)
        c.commits = c.begins[section];
    c.entries.resize(c.begins[section]);
    std::vector<uint32_t> filled(c.begins.begin(), c.begins.end() - 1);
    for (uint32_t position = 0; position < count; ++position)
        if (const uint64_t offset = *pack.offset_at(position); offset / bytes < section)
            c.entries[filled[offset / bytes]++] = (offset % bytes) << 32 | position;
    return c;
}

// Reads the pieces from the pack's oldest commits to its newest and adds each piece's commits to
// the cache in that order once the pieces before it are in. A piece's turn is its place in that
// order.
class PackPass {
public:
    PackPass(const PackFile& pack, const Chunks& chunks, const std::weak_ptr<CommitInfoCache>& cache,
             const std::function<bool()>& canceled, const DatesWanted& dates)
        : pack_(pack), file_(pack.reader()), chunks_(chunks), cache_(cache), canceled_(canceled), dates_(dates),
          ready_(chunks.count())
    {
    }

    void work(Reader& reader)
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
            const size_t turn = nextToRead_.fetch_add(1, std::memory_order_relaxed);
            if (turn >= ready_.size() || !wait_for_turn(turn))
                return;
            hand_in(turn, read(chunk_of(turn), reader));
        }
    }

    bool stopped() const { return stop_.load(); }
    size_t added() const { return added_; }

private:
    size_t chunk_of(size_t turn) const { return chunks_.oldestFirst ? turn : chunks_.count() - 1 - turn; }

    // The batch runs from child to parent, as the cache adds a batch last first. The piece is
    // copied out of the pack first: read through the map, the pass spent more on the faults and
    // address translations of the map's pages than on the reads themselves.
    CommitBatch read(size_t chunk, Reader& reader) const
    {
        CommitBatch batch;
        std::string head;
        OidList parents;
        const std::optional<PackFile::Piece> piece =
            pack_.copy_piece(file_, chunk * chunks_.bytes, chunks_.bytes + kPieceSlack, reader.copy);
        const PackFile::Piece* copy = piece ? &*piece : nullptr;
        std::vector<uint64_t> entries = chunks_.in_pack_order(chunk);
        // Only commits need their ids: the headers tell which entries they are.
        std::erase_if(entries, [&](uint64_t entry) {
            const auto kind = pack_.stored_kind_at(chunks_.object(chunk, entry).offset, copy);
            return kind.ok() && *kind && **kind != ObjectKind::Commit;
        });
        if (chunks_.oldestFirst)
            std::reverse(entries.begin(), entries.end());
        // The ids lie all over the index: start loading some ahead of the one read.
        constexpr size_t kAhead = 8;
        for (size_t k = 0; k < entries.size(); ++k) {
            if (k + kAhead < entries.size())
                pack_.prefetch_id(uint32_t(entries[k + kAhead]));
            const auto [offset, position] = chunks_.object(chunk, entries[k]);
            const Oid id = pack_.id_at(position);
            const auto reach =
                dates_.wants(id) ? PackFile::CommitHeadReach::Committer : PackFile::CommitHeadReach::Parents;
            const Result<bool> commit = pack_.read_whole_commit_head_at(offset, reader.inflater, head, copy, reach);
            if (!commit.ok() || !*commit)
                continue;
            if (reach == PackFile::CommitHeadReach::Parents && parse_commit_parents(head, parents)) {
                batch.add(id, CommitInfo::UnknownTime, parents);
                continue;
            }
            auto parsed = parse_commit_time_and_parents(head);
            if (parsed.ok())
                batch.add(id, int64_t(parsed->committer_time), parsed->parents);
        }
        return batch;
    }

    // Adding commits to the cache is one worker's work at a time, and slower than reading them:
    // a reader that ran far ahead would hold the pages and the commits of every piece it read
    // until they were added.
    bool wait_for_turn(size_t turn)
    {
        std::unique_lock lock(mutex_);
        added_or_stopped_.wait(lock, [&] { return turn < nextToAdd_ + kReadAhead || stop_.load(); });
        return !stop_.load();
    }

    // The worker that hands in the piece next to be added adds it, and any that came before it
    // was their turn; the others go on reading.
    void hand_in(size_t turn, CommitBatch batch)
    {
        {
            std::lock_guard lock(mutex_);
            ready_[turn] = std::move(batch);
            if (adding_)
                return;
            adding_ = true;
        }
        for (;;) {
            CommitBatch next;
            size_t turn = 0;
            {
                std::lock_guard lock(mutex_);
                if (nextToAdd_ >= ready_.size() || !ready_[nextToAdd_]) {
                    adding_ = false;
                    return;
                }
                turn = nextToAdd_++;
                next = std::move(*ready_[turn]);
                ready_[turn].reset();
            }
            added_or_stopped_.notify_all();
            // Every piece of an earlier turn is read. Released a group at a time, as each release
            // costs every core a flush of its address translations.
            if (turn > 0 && turn % kReleaseGroup == 0)
                release_pieces(turn - kReleaseGroup, turn);
            if (const std::shared_ptr<CommitInfoCache> cache = cache_.lock())
                cache->insert(next);
            added_ += next.ids.size();
        }
    }

    // The pages of the pieces of turns [first, end).
    void release_pieces(size_t first, size_t end) const
    {
        const size_t low = chunks_.oldestFirst ? first : chunk_of(end - 1);
        pack_.release_object_pages(low * chunks_.bytes, (low + (end - first)) * chunks_.bytes);
    }

    const PackFile& pack_;
    const std::optional<FileReader> file_;
    const Chunks& chunks_;
    const std::weak_ptr<CommitInfoCache>& cache_;
    const std::function<bool()>& canceled_;
    const DatesWanted& dates_;
    std::atomic<bool> stop_{false};

    std::mutex mutex_;
    std::condition_variable added_or_stopped_;
    std::vector<std::optional<CommitBatch>> ready_;
    std::atomic<size_t> nextToRead_{0};
    size_t nextToAdd_ = 0; // the count of pieces once all are added
    bool adding_ = false;
    size_t added_ = 0; // by the adding worker only
};

} // namespace

DatesWanted DatesWanted::of(const std::vector<Oid>& ids)
{
    DatesWanted out;
    out.filter_.assign((size_t(1) << kBits) / 64, 0);
    for (const Oid& id : ids)
        out.filter_[key(id) / 64] |= uint64_t(1) << (key(id) % 64);
    return out;
}

Result<size_t> read_packed_commits(const ObjectDb& db, const std::weak_ptr<CommitInfoCache>& cache,
                                   const std::function<bool()>& canceled, const DatesWanted& dates,
                                   const PackPassSettings& settings)
{
    size_t read = 0;
    const size_t workers = WorkPool::shared().thread_count();
    std::vector<std::unique_ptr<Reader>> readers(workers);
    // The first pack listed is the newest: older ones go first, as the commits within a pack do.
    for (auto pack = db.packs().rbegin(); pack != db.packs().rend(); ++pack) {
        if (pack->object_count() < settings.fromObjects)
            continue;
        const std::optional<Chunks> chunks = chunk_commit_section(*pack, settings.pieceBytes);
        if (!chunks)
            continue;
        // A cache that holds as many commits already is most likely read again for their dates.
        if (const std::shared_ptr<CommitInfoCache> held = cache.lock(); held && held->size() < chunks->commits)
            held->reserve(held->size() + chunks->commits);
        PackPass pass(*pack, *chunks, cache, canceled, dates);
        WorkPool::shared().run(workers, [&](size_t worker, size_t begin, size_t end) {
            if (!readers[worker])
                readers[worker] = std::make_unique<Reader>();
            for (size_t k = begin; k < end; ++k)
                pass.work(*readers[worker]);
        });
        pack->release_pages();
        if (pass.stopped())
            return Error::canceled();
        read += pass.added();
    }
    return read;
}

} // namespace bt
