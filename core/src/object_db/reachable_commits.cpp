#include "object_db/reachable_commits.h"

#include "object_db/id_prefix_index.h"
#include "object_db/object/parsing.h"
#include "utils/work_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <unordered_set>

namespace bt {

namespace {

// Commits a worker reads between two additions to the cache.
constexpr size_t kBatchSize = 1024;
// Commits read, by all workers, between two releases of the packs' pages: without them a
// million-commit pack would stay resident until the read ends. Seldom enough that the page-table
// flushes they cost every core do not show.
constexpr size_t kReleaseEvery = size_t(1) << 16;

// Where a commit names its first parent: after "tree ", an id's 40 digits and a newline.
constexpr size_t kFirstParentLine = 46;
constexpr std::string_view kParentHeader = "parent ";
constexpr size_t kFirstParentEnd = kFirstParentLine + kParentHeader.size() + 40;
// Where that parent is looked up, its index lines loaded by then, and its object's lines
// started: about the author line, a third of a commit before its end.
constexpr size_t kLocateFirstParentAt = 140;

// Where an object is read from: the first pack that lists it, as every reader looks, or else
// the loose objects (pack null).
struct Place {
    const PackFile* pack = nullptr;
    size_t packIndex = 0;
    uint32_t position = 0;
};

// Which commits a worker has taken on, so that each is read and followed once: one bit per
// index position of each pack, and a locked set for the rare loose commit.
class Claims {
public:
    explicit Claims(const ObjectDb& db) : db_(db)
    {
        for (const PackFile& pack : db.packs()) {
            bits_.emplace_back(std::make_unique<std::atomic<uint64_t>[]>((pack.object_count() + 63) / 64));
            if (pack.object_count() >= kPrefixIndexFrom)
                prefixes_.emplace_back(std::in_place, pack);
            else
                prefixes_.emplace_back();
        }
    }

    Place locate(const Oid& id) const
    {
        for (size_t k = 0; k < db_.packs().size(); ++k) {
            const PackFile& pack = db_.packs()[k];
            if (const auto position = prefixes_[k] ? prefixes_[k]->position_of(id) : pack.position_of(id))
                return Place{&pack, k, *position};
        }
        return Place{};
    }

    // Whether lookups can be started early: only a large pack's are worth it.
    bool prefetches() const
    {
        return std::any_of(prefixes_.begin(), prefixes_.end(), [](const auto& prefix) { return prefix.has_value(); });
    }

    // The first parent named in the start of a commit, the one its reader follows next, with its
    // lookup started.
    std::optional<Oid> prefetch_first_parent(std::string_view start) const
    {
        if (start.size() < kFirstParentEnd || !start.substr(kFirstParentLine).starts_with(kParentHeader))
            return std::nullopt;
        const Result<Oid> parent = parse_oid(start.substr(kFirstParentEnd - 40, 40));
        if (!parent.ok())
            return std::nullopt;
        for (const auto& prefix : prefixes_)
            if (prefix)
                prefix->prefetch(*parent);
        return *parent;
    }

    void prefetch_object(const Place& place) const
    {
        if (!place.pack)
            return;
        if (const Result<uint64_t> offset = place.pack->offset_at(place.position); offset.ok())
            place.pack->prefetch_object(*offset);
    }

    // True for the first caller only.
    bool claim(const Place& place, const Oid& id)
    {
        if (!place.pack) {
            std::lock_guard lock(looseMutex_);
            return loose_.insert(id).second;
        }
        const uint64_t bit = uint64_t(1) << (place.position % 64);
        return !(bits_[place.packIndex][place.position / 64].fetch_or(bit, std::memory_order_relaxed) & bit);
    }

private:
    // Below this many objects a pack's fanout buckets are small already.
    static constexpr uint32_t kPrefixIndexFrom = uint32_t(1) << 16;

    const ObjectDb& db_;
    std::vector<std::unique_ptr<std::atomic<uint64_t>[]>> bits_;
    std::vector<std::optional<IdPrefixIndex>> prefixes_;
    std::mutex looseMutex_;
    std::unordered_set<Oid, OidHash> loose_;
};

// A history has few branches at any one point, so each worker follows first parents itself
// and shares only the other parents of merges and the starts; a long line is read by one
// worker while the others take the lines that branch off it or that other starts lead into.
class Traversal {
public:
    Traversal(const ObjectDb& db, const std::weak_ptr<CommitInfoCache>& cache, const std::vector<Oid>& starts,
              const std::function<bool()>& canceled, bool stopAtCached)
        : db_(db), cache_(cache), canceled_(canceled), claims_(db), stopAtCached_(stopAtCached),
          pending_(starts.rbegin(), starts.rend())
    {
        // A fresh cache holds nothing to look up: the claims alone keep reads single. One holding
        // no more commits than there are starts holds at most what the reference dates read just
        // before; looking every commit up there (a shared lock each, taken by every worker) costs
        // more than the few reads it saves.
        const std::shared_ptr<CommitInfoCache> held = cache.lock();
        lookInCache_ = held && (stopAtCached || held->size() > starts.size());
    }

    void work(Inflater& inflater)
    {
        Worker worker(inflater);
        if (claims_.prefetches())
            // Made in place: assigned, the empty optional's function reads as used uninitialized.
            worker.early.emplace(EarlyLook{kFirstParentEnd, [this, &worker](std::string_view start) {
                return look_ahead(start, worker);
            }});
        Oid id;
        while (take(id)) {
            follow(id, worker);
            leave();
        }
        add(worker.batch);
        reached_.fetch_add(worker.reached, std::memory_order_relaxed);
    }

    bool stopped() const { return stop_.load(); }
    size_t reached() const { return reached_.load(); }

private:
    struct Worker {
        explicit Worker(Inflater& reader) : inflater(reader) {}
        Inflater& inflater;
        CommitBatch batch;
        // The commit met last.
        OidList parents;
        int64_t time = 0;
        std::vector<Oid> found; // a cache lookup's buffer
        std::optional<EarlyLook> early;
        // The next commit to read as far as the early look found it.
        std::optional<Oid> next;
        std::optional<Place> nextPlace;
        size_t reached = 0;
    };

    // Starts on the commit to read next while the one before it is decoded: first its index
    // lines, then, once those are in, its object's.
    size_t look_ahead(std::string_view start, Worker& w) const
    {
        if (!w.next) {
            w.next = claims_.prefetch_first_parent(start);
            return w.next ? kLocateFirstParentAt : SIZE_MAX;
        }
        w.nextPlace = claims_.locate(*w.next);
        claims_.prefetch_object(*w.nextPlace);
        return SIZE_MAX;
    }

    void follow(Oid id, Worker& w)
    {
        for (;;) {
            if (stopping())
                return;
            const Place place = w.nextPlace && w.next == id ? *w.nextPlace : claims_.locate(id);
            w.next.reset();
            w.nextPlace.reset();
            if (!claims_.claim(place, id))
                return;
            if (!cached(id, w)) {
                if (!read(place, id, w))
                    return;
                w.batch.add(id, w.time, w.parents);
                if (w.batch.ids.size() >= kBatchSize)
                    add(w.batch);
            } else if (stopAtCached_) {
                return;
            }
            ++w.reached;
            if (w.parents.empty() || (!db_.shallow().empty() && db_.shallow().count(id)))
                return;
            if (w.parents.size() > 1)
                share(w.parents);
            id = w.parents[0];
        }
    }

    bool cached(const Oid& id, Worker& w)
    {
        if (!lookInCache_)
            return false;
        const std::shared_ptr<CommitInfoCache> cache = cache_.lock();
        if (!cache || !cache->find_parents(id, w.found))
            return false;
        w.parents = OidList();
        for (const Oid& parent : w.found)
            w.parents.push_back(parent);
        return true;
    }

    Result<std::optional<std::string>> read_text(const Place& place, const Oid& id, Worker& w) const
    {
        if (!place.pack)
            return db_.read_commit(id, w.inflater);
        BT_TRY_ASSIGN(uint64_t offset, place.pack->offset_at(place.position));
        return place.pack->read_commit_head_at(offset, w.inflater, w.early ? &*w.early : nullptr);
    }

    bool read(const Place& place, const Oid& id, Worker& w)
    {
        auto text = read_text(place, id, w);
        if (!text.ok() || !*text)
            return false;
        auto parsed = parse_commit_time_and_parents(**text);
        if (!parsed.ok())
            return false;
        w.parents = std::move(parsed->parents);
        w.time = int64_t(parsed->committer_time);
        return true;
    }

    void add(CommitBatch& batch)
    {
        if (batch.ids.empty())
            return;
        if (const std::shared_ptr<CommitInfoCache> cache = cache_.lock())
            cache->insert(batch);
        // Counted a batch at a time: a counter every worker bumps at every commit keeps its
        // line moving between the cores.
        const size_t before = read_.fetch_add(batch.ids.size(), std::memory_order_relaxed);
        if ((before + batch.ids.size()) / kReleaseEvery != before / kReleaseEvery)
            for (const PackFile& pack : db_.packs())
                pack.release_object_pages();
        batch = CommitBatch();
    }

    bool stopping()
    {
        if (stop_.load(std::memory_order_relaxed))
            return true;
        if (!(canceled_ && canceled_()) && !cache_.expired())
            return false;
        std::lock_guard lock(mutex_);
        stop_.store(true);
        wake_.notify_all();
        return true;
    }

    // Waits for an id to follow while other workers may still share one.
    bool take(Oid& id)
    {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return !pending_.empty() || active_ == 0 || stop_.load(); });
        if (pending_.empty() || stop_.load())
            return false;
        id = pending_.back();
        pending_.pop_back();
        ++active_;
        return true;
    }

    void leave()
    {
        std::lock_guard lock(mutex_);
        if (--active_ == 0 && pending_.empty())
            wake_.notify_all();
    }

    void share(const OidList& parents)
    {
        {
            std::lock_guard lock(mutex_);
            for (size_t k = 1; k < parents.size(); ++k)
                pending_.push_back(parents[k]);
        }
        // Waking every idle worker for one id would send all but one back to sleep.
        if (parents.size() == 2)
            wake_.notify_one();
        else
            wake_.notify_all();
    }

    const ObjectDb& db_;
    const std::weak_ptr<CommitInfoCache>& cache_;
    const std::function<bool()>& canceled_;
    Claims claims_;
    bool stopAtCached_;
    bool lookInCache_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> read_{0};
    std::atomic<size_t> reached_{0};

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Oid> pending_;
    size_t active_ = 0;
};

} // namespace

Result<size_t> read_reachable_commits(const ObjectDb& db, const std::weak_ptr<CommitInfoCache>& weakCache,
                                      const std::vector<Oid>& starts, const std::function<bool()>& canceled,
                                      bool stopAtCached)
{
    if (weakCache.expired())
        return Error::canceled();
    Traversal traversal(db, weakCache, starts, canceled, stopAtCached);
    const size_t workers = WorkPool::shared().thread_count();
    std::vector<std::unique_ptr<Inflater>> inflaters(workers);
    for (auto& inflater : inflaters)
        inflater = std::make_unique<Inflater>();
    WorkPool::shared().run(workers, [&](size_t worker, size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k)
            traversal.work(*inflaters[worker]);
    });
    // A large history's commits would otherwise stay resident for the rest of the walk.
    for (const PackFile& pack : db.packs())
        pack.release_pages();
    if (traversal.stopped())
        return Error::canceled();
    return traversal.reached();
}

} // namespace bt
