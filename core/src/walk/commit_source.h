#pragma once

#include "object_db/commit_graph/commit_graph.h"
#include "object_db/commit_info_cache.h"
#include "utils/oid.h"
#include "utils/result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace bt {

inline constexpr uint64_t kInfiniteGeneration = 0x7FFFFFFFFFFFFFFFULL;

// The commits a read ahead left in the cache, for one walk to take over.
struct ReadAhead {
    HeldCommits commits;
    // What they were read from, and whether they are all those starts reach and nothing else: the
    // cache then held no commit of an earlier read that the starts no longer reach, and no other
    // walk added any meanwhile.
    std::vector<Oid> starts;
    bool onlyReachable = false;
    // When not empty, a bit per held commit: onlyReachable then says the commits it marks are
    // exactly those the starts reach, each parent of them held, and the others are not met.
    std::vector<uint64_t> reached;
};

// What a walk needs to know of one commit.
struct CommitFacts {
    std::vector<Oid> parents;
    uint64_t generation = kInfiniteGeneration;
    int64_t committerTime = 0;
};

// Where the walks look commits up: the repository's commit-info cache, commit-graph and
// objects. An id that names another kind of object fails with Error::not_commit_object().
class CommitSource {
public:
    virtual ~CommitSource() = default;
    virtual Status lookup(const Oid& id, CommitFacts& out) = 0;
    // The committer time, or 0 when the id names no object or one that is not a commit.
    virtual Result<int64_t> committer_time(const Oid& id) = 0;
    // The same for many commits, in the order of `ids`.
    virtual Result<std::vector<int64_t>> committer_times(const std::vector<Oid>& ids)
    {
        std::vector<int64_t> times;
        times.reserve(ids.size());
        for (const Oid& id : ids) {
            auto time = committer_time(id);
            if (!time.ok())
                return std::move(time).error().context("get committer times");
            times.push_back(*time);
        }
        return times;
    }
    // Commits of a shallow clone's boundary are walked without parents.
    virtual bool is_shallow(const Oid& id) const = 0;
    // False when no commit is: most repositories are not shallow clones.
    virtual bool has_shallow_commits() const { return true; }
    // A commit graph whose positions the walks may use to number its commits instead of asking
    // `lookup` about each; none by default.
    virtual const CommitGraph* graph() const { return nullptr; }
    // True once the cache behind the source was released: reading the graph then fails as well.
    virtual bool released() const { return false; }
    // Reads ahead, in parallel, the commits a walk of the whole history from `starts` meets,
    // where that beats looking them up one after another: with every commit's date if
    // `allDates` (a walk in date order), else at least the starts' ones. Ends as canceled once
    // `canceled` (may be empty) says so.
    virtual Status read_ahead(const std::vector<Oid>& starts, bool allDates, const std::function<bool()>& canceled)
    {
        (void)starts;
        (void)allDates;
        (void)canceled;
        return success();
    }
    // The commits the last read_ahead left at hand, numbered, for one walk to take over; none
    // when it read nothing or they were taken.
    virtual std::optional<ReadAhead> take_read_ahead() { return std::nullopt; }
    // Where a commit stands among those handed out by take_read_ahead (or later ones):
    // OidIndexMap::kNone when the cache does not hold it.
    virtual uint32_t held_place(const Oid& id) const
    {
        (void)id;
        return OidIndexMap::kNone;
    }
    // The same for many, in the order of `ids`.
    virtual std::vector<uint32_t> held_places(const std::vector<Oid>& ids) const
    {
        std::vector<uint32_t> places;
        places.reserve(ids.size());
        for (const Oid& id : ids)
            places.push_back(held_place(id));
        return places;
    }
};

} // namespace bt
