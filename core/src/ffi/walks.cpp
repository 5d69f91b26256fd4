/*
 * Answers questions about commit history for C callers: committer times, lists of revisions, the
 * search for a revision and behind/ahead counts. Calls with a cache handle go through with_source,
 * which checks the handle, opens the repository and passes the walk to walk_commits. That function
 * runs it and, if the commit graph proves damaged, once more without the graph. The behind/ahead
 * call opens the repository itself and joins at walk_commits. Ids are converted before the walk
 * and results after it; revision lists are released with bt_free_revisions.
 */
#include "ffi/ffi.h"
#include "ffi/handles.h"
#include "object_db/object_db.h"
#include "object_db/tag_peeler.h"
#include "walk/behind_ahead.h"
#include "walk/db_commit_source.h"
#include "walk/revisions.h"

#include <cstdlib>
#include <new>
#include <optional>

namespace {

using bt::Result;

// The git directory and its object store with the commit graph, as every walk opens them.
struct WalkRepo {
    // Kept next to the store because the walks receive the directory along with the commit source.
    std::string gitDir;
    bt::ObjectDb db;
};

Result<WalkRepo> open_walk_repo(const char* gitDirPath)
{
    BT_TRY_ASSIGN(std::string_view gitDir, bt::ffi::str_arg(gitDirPath, "git_dir_path ptr"));
    std::string path(gitDir);
    // The true asks for the commit graph as well, which walk_commits may later drop again.
    BT_TRY_ASSIGN(bt::ObjectDb db, bt::ObjectDb::open(path, true).context("open object db '" + path + "'"));
    return WalkRepo{std::move(path), std::move(db)};
}

// Converted straight into the C array: a whole history's ids are tens of megabytes.
void to_bt(const bt::RevisionList& list, BtRevisions* out)
{
    // An empty list takes its own path, because malloc of 0 bytes may return null, which below
    // would be taken for a lack of memory.
    if (list.oids.empty()) {
        out->oids = bt::ffi::copy_items(std::vector<BtOid>(), out->oid_count, out->oid_capacity);
    } else {
        auto* oids = static_cast<BtOid*>(std::malloc(sizeof(BtOid) * list.oids.size()));
        if (!oids)
            throw std::bad_alloc();
        for (size_t i = 0; i < list.oids.size(); ++i)
            oids[i] = bt::oid_to_bt(list.oids[i]);
        out->oids = oids;
        // The block is exactly as large as the list, so both numbers are the same;
        // bt_free_revisions later passes the capacity to free_part.
        out->oid_count = out->oid_capacity = list.oids.size();
    }
    out->offsets = bt::ffi::copy_items(list.offsets, out->offset_count, out->offset_capacity);
}

BtResult write_revisions(const Result<bt::RevisionList>& list, BtRevisions* out)
{
    // On an error out stays as the caller passed it, with no arrays to release.
    if (!list.ok())
        return bt::ffi::fail(list.error());
    to_bt(*list, out);
    return bt::ffi::ok();
}

// Runs a walk over the repository's commits. A commit graph that turns out damaged only while
// it is walked is set aside and the walk runs again on the objects, as for a graph found damaged
// when it is opened.
template <class F>
auto walk_commits(WalkRepo& repo, const std::weak_ptr<bt::CommitInfoCache>& cache, F&& walk)
    -> decltype(walk(std::declval<bt::CommitSource&>(), std::string()))
{
    {
        // The inner block ends this source before the graph is dropped below, since the source was
        // built on the same database.
        bt::DbCommitSource source(repo.db, cache);
        auto result = walk(source, repo.gitDir);
        // Only an error whose root is DamagedGraph goes on to the second attempt. A success or any
        // other error, a cancellation for instance, is returned at once.
        if (result.ok() || result.error().root_kind() != bt::Error::Kind::DamagedGraph)
            return result;
    }
    repo.db.drop_commit_graph();
    // This result is returned whatever it is, so there is one retry at most. As walk can be called
    // twice, it must leave everything it captures fit for a second run.
    bt::DbCommitSource source(repo.db, cache);
    return walk(source, repo.gitDir);
}

// Runs a walk over the repository with the caller's commit-info cache.
template <class F>
auto with_source(const char* gitDirPath, const BtCommitGraphCache* cache, F&& walk)
    -> decltype(walk(std::declval<bt::CommitSource&>(), std::string()))
{
    // A missing handle is a mistake; a released one means the caller gave up on the walk.
    if (!cache)
        return bt::Error("no commit-graph cache handle given");
    if (!cache->inner)
        return bt::Error::canceled();
    // The repository lives in this stack frame, so the walk's result must not refer to it.
    BT_TRY_ASSIGN(WalkRepo repo, open_walk_repo(gitDirPath));
    return walk_commits(repo, bt::ffi::commit_info_cache(cache), walk);
}

} // namespace

extern "C" BtResult bt_get_committer_times(const char* git_dir_path, const BtOid* oids, uint64_t oid_count,
                                           const BtCommitGraphCache* cache, BtArray* out)
{
    return bt::ffi::guarded([&]() -> BtResult {
        // Converted once and captured by reference below, so that a repeated walk finds the same
        // ids.
        const auto ids = bt::ffi::oids_from_bt(oids, oid_count);
        auto times = with_source(git_dir_path, cache, [&](bt::CommitSource& source, const std::string&) {
            return source.committer_times(ids);
        });
        if (!times.ok())
            return bt::ffi::fail(times.error());
        *out = bt::ffi::make_array(*times);
        return bt::ffi::ok();
    });
}

extern "C" BtResult bt_get_revisions_with_first_part(const char* git_dir_path, const BtOid* starts,
                                                     uint64_t start_count, bool date_order, uint64_t page_size,
                                                     uint64_t page_count, const BtOid* required,
                                                     uint64_t required_count, uint64_t first_part,
                                                     BtRevisionsPartCallback on_first_part, void* context,
                                                     const BtCommitGraphCache* cache,
                                                     const BtCancellationToken* token, BtRevisions* out)
{
    return bt::ffi::guarded([&]() -> BtResult {
        bt::RevisionQuery query;
        query.starts = bt::ffi::oids_from_bt(starts, start_count);
        query.dateOrder = date_order;
        query.pageSize = page_size;
        query.pageCount = page_count;
        query.required = bt::ffi::oids_from_bt(required, required_count);
        // Captures the pointer and reads the flag each time it is asked, so a cancel from another
        // thread can take effect during the walk. The token must stay alive until the call
        // returns; a null token never cancels.
        query.canceled = [token] { return bt::ffi::is_canceled(token); };
        // Without a callback both first-part fields of the query keep their defaults, and
        // first_part is ignored.
        if (on_first_part) {
            query.firstPart = first_part;
            query.onFirstPart = [&](const bt::RevisionList& list) {
                // The struct is only valid during the callback, but its arrays are heap copies
                // that are not freed here. The callback takes them over and has to release them
                // with bt_free_revisions.
                BtRevisions part{};
                to_bt(list, &part);
                on_first_part(context, &part);
            };
        }
        return write_revisions(with_source(git_dir_path, cache,
                                         [&](bt::CommitSource& source, const std::string& gitDir) {
                                             return bt::get_revisions(source, gitDir, query);
                                         }),
                              out);
    });
}

extern "C" BtResult bt_get_revisions(const char* git_dir_path, const BtOid* starts, uint64_t start_count,
                                     bool date_order, uint64_t page_size, uint64_t page_count, const BtOid* required,
                                     uint64_t required_count, const BtCommitGraphCache* cache,
                                     const BtCancellationToken* token, BtRevisions* out)
{
    // The null callback switches the first part off, so the 0 before it is never used. The guard
    // sits in the called function, which covers this one too.
    return bt_get_revisions_with_first_part(git_dir_path, starts, start_count, date_order, page_size, page_count,
                                            required, required_count, 0, nullptr, nullptr, cache, token, out);
}

extern "C" BtResult bt_get_revisions_of_commit(const char* git_dir_path, const BtOid* commit,
                                               const BtCommitGraphCache* cache, const BtCancellationToken* token,
                                               BtRevisions* out)
{
    return bt::ffi::guarded([&]() -> BtResult {
        const bt::Oid id = bt::oid_from_bt(*commit);
        // Works as in bt_get_revisions_with_first_part: the token is read afresh on each query and
        // must outlive the call.
        const auto canceled = [token] { return bt::ffi::is_canceled(token); };
        return write_revisions(with_source(git_dir_path, cache,
                                         [&](bt::CommitSource& source, const std::string& gitDir) {
                                             return bt::get_revisions_of_commit(source, gitDir, id, canceled);
                                         }),
                              out);
    });
}

extern "C" BtResult bt_get_revisions_range(const char* git_dir_path, const BtOid* first, const BtOid* second,
                                           const BtCommitGraphCache* cache, BtRevisions* out)
{
    return bt::ffi::guarded([&]() -> BtResult {
        const bt::Oid a = bt::oid_from_bt(*first);
        const bt::Oid b = bt::oid_from_bt(*second);
        // There is no token here, so releasing the cache handle is the way to stop this walk
        // early.
        return write_revisions(with_source(git_dir_path, cache,
                                         [&](bt::CommitSource& source, const std::string& gitDir) {
                                             return bt::get_revisions_range(source, gitDir, a, b);
                                         }),
                              out);
    });
}

extern "C" void bt_free_revisions(BtRevisions* revisions)
{
    // The two arrays are separate blocks, each with its own capacity, and hold plain values with
    // nothing further to free.
    bt::ffi::free_part(revisions->oids, revisions->oid_capacity);
    bt::ffi::free_part(revisions->offsets, revisions->offset_capacity);
}

extern "C" BtResult bt_find_revision(const char* git_dir_path, const BtOid* preferred, const BtOid* heads,
                                     uint64_t head_count, const BtOid* target, const BtCommitGraphCache* cache,
                                     BtOid* out)
{
    return bt::ffi::guarded([&]() -> BtResult {
        // All ids are converted up front, before the repository is opened, and captured by
        // reference, so a repeated walk starts from the same input.
        const bt::Oid preferredId = bt::oid_from_bt(*preferred);
        const bt::Oid targetId = bt::oid_from_bt(*target);
        const auto headIds = bt::ffi::oids_from_bt(heads, head_count);
        auto found = with_source(git_dir_path, cache, [&](bt::CommitSource& source, const std::string& gitDir) {
            return bt::find_revision(source, gitDir, preferredId, headIds, targetId);
        });
        // A failed search returns here and leaves *out unwritten.
        if (!found.ok())
            return bt::ffi::fail(found.error());
        *out = bt::oid_to_bt(*found);
        return bt::ffi::ok();
    });
}

// Works in four steps: peel both sides of each pair, set aside the pairs with a side that is no
// commit, walk the rest together, and put the counts back at the caller's positions. The output
// has one entry per input pair, in the same order.
extern "C" BtResult bt_get_behind_ahead_counts(const char* git_dir_path, const BtOidPair* pairs, uint64_t pair_count,
                                               BtArray* out)
{
    return bt::ffi::guarded([&]() -> BtResult {
        std::vector<std::pair<bt::Oid, bt::Oid>> idPairs;
        idPairs.reserve(pair_count);
        for (uint64_t i = 0; i < pair_count; ++i)
            idPairs.emplace_back(bt::oid_from_bt(pairs[i].left), bt::oid_from_bt(pairs[i].right));
        auto counts = [&]() -> Result<std::vector<bt::CountPair>> {
            BT_TRY_ASSIGN(WalkRepo repo, open_walk_repo(git_dir_path));
            // Annotated tags count from their commits, as git counts them. A side that is no commit
            // (a tree, say) leaves its own pair at 0/0 and is not walked; the other pairs count as usual.
            std::vector<bt::Oid> sides;
            // Flattened so that one peel call covers all sides. Pair i sits at 2 * i and 2 * i +
            // 1, which the loop over commit_of relies on: pair 3 has sides 6 and 7.
            for (const auto& [left, right] : idPairs) {
                sides.push_back(left);
                sides.push_back(right);
            }
            std::vector<Result<bt::Oid>> peeledSides = bt::TagPeeler(repo.gitDir, repo.db).peel(sides);
            bt::Inflater inflater;
            // Gives the id if the side is a commit, an empty optional if it is another kind of
            // object, and an error for anything else. An error ends the whole call, not just its
            // own pair.
            auto commit_of = [&](size_t side) -> Result<std::optional<bt::Oid>> {
                // Moves the stored result out, so each side may be asked for only once. A side
                // that could not be peeled reports its error here.
                BT_TRY_ASSIGN(bt::Oid peeled, std::move(peeledSides[side]));
                // A commit graph lists only commits, so a hit settles the question without reading
                // and inflating the object.
                if (repo.db.commit_graph() && repo.db.commit_graph()->position_of(peeled))
                    return std::optional<bt::Oid>(peeled);
                auto commit = repo.db.read_commit(peeled, inflater);
                // Only this kind of error means that the object is simply not a commit; it must be
                // tested before the general check below turns every failure into an error.
                if (!commit.ok() && commit.error().root_kind() == bt::Error::Kind::NotCommitObject)
                    return std::optional<bt::Oid>();
                if (!commit.ok())
                    return std::move(commit).error();
                return std::optional<bt::Oid>(peeled);
            };
            std::vector<std::pair<bt::Oid, bt::Oid>> walked;
            // walkedIndex[k] is the caller's position of walked[k]. If the middle one of three
            // pairs is skipped, it holds 0 and 2.
            std::vector<size_t> walkedIndex;
            for (size_t i = 0; i < idPairs.size(); ++i) {
                BT_TRY_ASSIGN(auto left, commit_of(2 * i));
                // Both sides are looked up before a pair is skipped, so an error on the right side
                // ends the call even if the left side is no commit.
                BT_TRY_ASSIGN(auto right, commit_of(2 * i + 1));
                if (!left || !right)
                    continue;
                walked.emplace_back(*left, *right);
                walkedIndex.push_back(i);
            }
            // The call has no cache handle: its lookups live as long as the call.
            auto cache = std::make_shared<bt::CommitInfoCache>("bt_get_behind_ahead_counts '" + repo.gitDir + "'");
            // walk_commits takes only a weak pointer, so the local shared pointer is what keeps
            // the cache alive through a possible second attempt.
            BT_TRY_ASSIGN(auto walkedCounts,
                          walk_commits(repo, cache, [&](bt::CommitSource& source, const std::string& gitDir) {
                              return bt::get_behind_ahead_counts(source, gitDir, walked);
                          }));
            // Starts with an empty count for each pair, and only walked pairs are overwritten.
            // With walkedIndex {0, 2}, walkedCounts[1] goes to all[2] and all[1] stays at 0/0.
            std::vector<bt::CountPair> all(idPairs.size());
            // Relies on the walk returning one count per walked pair, in the order of walked.
            for (size_t k = 0; k < walkedIndex.size(); ++k)
                all[walkedIndex[k]] = walkedCounts[k];
            return all;
        }();
        if (!counts.ok())
            return bt::ffi::fail(counts.error());
        // The counts go out as raw records that the C side reads by their layout, so a change in
        // the size of CountPair has to stop the build.
        static_assert(sizeof(bt::CountPair) == 8);
        *out = bt::ffi::make_array(*counts);
        return bt::ffi::ok();
    });
}
