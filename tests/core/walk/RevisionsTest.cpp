/*
 * Runs history walks over small scratch repositories and compares the commits, their parents and
 * their order with what git prints for the same repository. Most tests go through the C functions:
 * walk() makes a cache and a token for one call, and collect() copies the flat result into vectors
 * of hex ids and frees it, so the checks work on plain strings. Others call bt::get_revisions on a
 * commit source defined here, one that drops its cache record in mid-walk and one that invents a
 * history in memory. The parameterized tests run with and without a commit graph.
 */
#include "core/walk/HistoryRepo.h"
#include "core/LastError.h"

#include "ffi/handles.h"
#include "object_db/object_db.h"
#include "walk/db_commit_source.h"
#include "walk/revisions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>

using krel::test::lastError;

using namespace krel::test;

namespace {

// Holds a walk's outcome copied out of the C buffers, so it stays valid after they are freed.
// After a failure only status and error are filled, and commits stays empty.
struct Walked {
    BtResult status{};
    std::vector<std::vector<std::string>> commits; // id, then parents
    std::string error;
    // No value means that the callback never ran, which the tests tell apart from a part that was
    // handed over.
    std::optional<std::vector<std::vector<std::string>>> firstPart;
};

// Takes over a successful result: the buffers in out are freed here, so callers may reuse out for
// the next call. After a failure out is neither read nor freed.
Walked collect(BtResult status, BtRevisions& out)
{
    Walked w{status, {}, {}, {}};
    if (status.rawValue != BT_OK) {
        w.error = lastError();
        return w;
    }
    for (uint64_t i = 0; i < out.offset_count; ++i) {
        // An offset is the index of a commit's own id in oids, and its parents follow up to the
        // next offset. The last entry has no next offset and runs to oid_count. With offsets {0,
        // 2} and three ids, the entries are oids 0 to 1 (a commit and one parent) and oid 2 (a
        // root).
        const uint64_t end = i + 1 < out.offset_count ? out.offsets[i + 1] : out.oid_count;
        std::vector<std::string> entry;
        for (uint64_t k = out.offsets[i]; k < end; ++k)
            entry.push_back(hexOf(out.oids[k]));
        w.commits.push_back(entry);
    }
    bt_free_revisions(&out);
    return w;
}

// The defaults list a small history whole, in graph order: one page of 10000 is larger than any
// repository walked with them here.
struct WalkOptions {
    bool dateOrder = false;
    uint64_t pageSize = 10000;
    uint64_t pageCount = 1;
    // Commits that must have been listed before the page limit may end the walk.
    std::vector<std::string> required;
    bool cancel = false;
    uint64_t firstPart = 0; // asked for when not 0
};

WalkOptions inDateOrder()
{
    WalkOptions o;
    o.dateOrder = true;
    return o;
}

// The token is canceled before the call is made, so the outcome does not depend on timing.
WalkOptions canceledBefore()
{
    WalkOptions o;
    o.cancel = true;
    return o;
}

WalkOptions paged(uint64_t pageSize, uint64_t pageCount, std::vector<std::string> required)
{
    WalkOptions o;
    o.pageSize = pageSize;
    o.pageCount = pageCount;
    o.required = std::move(required);
    return o;
}

// Each call gets a fresh cache, so nothing that an earlier walk read can hide a fault in this one.
Walked walk(TestRepo& repo, const std::vector<std::string>& starts, const WalkOptions& o = {})
{
    BtCommitGraphCache cache = bt_commit_graph_cache_new(repo.gitDir().c_str());
    BtCancellationToken token = bt_cancellation_token_new();
    if (o.cancel)
        bt_cancellation_token_cancel(&token);
    const auto s = btOids(starts);
    const auto r = btOids(o.required);
    BtRevisions out{};
    std::optional<Walked> part;
    // The lambda captures nothing, so that it converts to a C function pointer; the place for its
    // result travels through context instead. It owns the revisions it is handed, and collect()
    // frees them.
    const auto onPart = [](void* context, BtRevisions* revisions) {
        static_cast<std::optional<Walked>*>(context)->emplace(collect(BtResult{BT_OK}, *revisions));
    };
    // Only a firstPart other than 0 goes through the function with the callback, so the other
    // tests exercise the plain one.
    const BtResult status =
        o.firstPart ? bt_get_revisions_with_first_part(repo.gitDir().c_str(), s.data(), s.size(), o.dateOrder,
                                                       o.pageSize, o.pageCount, r.data(), r.size(), o.firstPart,
                                                       onPart, &part, &cache, &token, &out)
                    : bt_get_revisions(repo.gitDir().c_str(), s.data(), s.size(), o.dateOrder, o.pageSize,
                                       o.pageCount, r.data(), r.size(), &cache, &token, &out);
    // Done before the token and the cache are freed, so that the error text is read straight after
    // the call that set it.
    Walked w = collect(status, out);
    if (part)
        w.firstPart = part->commits;
    bt_cancellation_token_free(&token);
    bt_commit_graph_cache_free(&cache);
    return w;
}

std::vector<std::string> ids(const Walked& w)
{
    std::vector<std::string> out;
    for (const auto& c : w.commits)
        out.push_back(c.front());
    return out;
}

// Every commit comes before each of its parents.
void expectTopological(const Walked& w)
{
    // Positions of all commits are gathered first, because a parent listed too early can only be
    // noticed once the whole order is known.
    std::map<std::string, size_t> position;
    for (size_t i = 0; i < w.commits.size(); ++i)
        position[w.commits[i].front()] = i;
    for (const auto& c : w.commits)
        for (size_t k = 1; k < c.size(); ++k) {
            // A parent may be absent from the list, for instance when a page limit cut it off.
            // Testing with count() first also keeps operator[] from adding it at position 0.
            if (position.count(c[k])) {
                EXPECT_LT(position[c.front()], position[c[k]]) << c.front() << " after its parent " << c[k];
            }
        }
}

// Gives entries of the same shape as Walked::commits, the id and then its parents, so the two can
// be compared directly.
std::set<std::vector<std::string>> gitParents(TestRepo& repo)
{
    std::set<std::vector<std::string>> out;
    for (const auto& line : repo.lines({"rev-list", "--all", "--parents"})) {
        std::vector<std::string> entry;
        // Ids are 40 hex digits with one space between them, hence steps of 41. A commit with one
        // parent is a line of 81 characters: ids are cut at 0 and 41, and 82 ends the loop.
        for (size_t pos = 0; pos < line.size(); pos += 41)
            entry.push_back(line.substr(pos, 40));
        out.insert(entry);
    }
    return out;
}

// In the returned list commits[0] is the tip and commits[i + 1] is the parent of commits[i]; the
// tests index by that.
std::vector<std::string> linearHistory(TestRepo& repo, int n)
{
    std::vector<std::string> commits;
    for (int i = 0; i < n; ++i)
        commits.push_back(repo.commit("c" + std::to_string(i)));
    std::reverse(commits.begin(), commits.end()); // newest first
    return commits;
}

// The parameter says whether a commit graph is written before the walk.
class RevisionsTest : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(RevisionsTest, AllReferencesEqualGit)
{
    TestRepo repo = makeHistoryRepo();
    if (GetParam())
        repo.writeCommitGraph();
    const auto starts = allRefTips(repo);
    const auto expected = gitParents(repo);

    const Walked graph = walk(repo, starts);
    ASSERT_EQ(graph.status.rawValue, BT_OK) << graph.error;
    // The set leaves the order of commits to expectTopological below, but the order of parents
    // within an entry still counts. It would also swallow duplicates, hence the size check that
    // follows.
    EXPECT_EQ(std::set(graph.commits.begin(), graph.commits.end()), expected);
    EXPECT_EQ(graph.commits.size(), expected.size()); // no commit twice
    expectTopological(graph);

    // Distinct commit times make git's date order the only valid one.
    const Walked date = walk(repo, starts, inDateOrder());
    ASSERT_EQ(date.status.rawValue, BT_OK) << date.error;
    EXPECT_EQ(ids(date), repo.lines({"rev-list", "--date-order", "--all"}));
}

// Bool() yields false and true, so each TEST_P in this suite runs once on the objects alone and
// once with a commit graph.
INSTANTIATE_TEST_SUITE_P(CommitGraph, RevisionsTest, ::testing::Bool());

// Starts far apart in generation, some reached by others: with a commit graph the walk counts
// in-degrees only as deep as the next commit needs, and must still list what git lists.
TEST(Revisions, StartsAcrossGenerationsKeepGitsOrder)
{
    TestRepo repo;
    for (int i = 0; i < 24; ++i) {
        repo.commit("main " + std::to_string(i));
        if (i == 1)
            repo.tag("old");
        if (i == 5 || i == 12)
            repo.branch("side" + std::to_string(i));
        // A branch and a tag on the same commit, so one commit is named by two references.
        if (i == 8) {
            repo.branch("skewed");
            repo.tag("mid");
        }
        // Once merged, the side12 tip is both a start of its own and an ancestor of main.
        if (i == 16) {
            repo.checkout("side12");
            repo.commit("side 12 work");
            repo.checkout("main");
            repo.merge({"side12"}, "merge side 12");
        }
    }
    repo.checkout("side5");
    repo.commit("side 5 one");
    repo.commit("side 5 two");
    // A child older than the start it grows from: that start comes up while its child waits.
    repo.checkout("skewed");
    // Git sorts its date order by committer date, so GIT_COMMITTER_DATE is the one that makes this
    // child older than its parent; the helper commit() is bypassed to set it.
    const std::string past = "@1600000000 +0000";
    ASSERT_EQ(runProgram({"git", "commit", "-q", "--allow-empty", "-m", "skewed clock"}, repo.path(), {},
                         {{"GIT_AUTHOR_DATE", past}, {"GIT_COMMITTER_DATE", past}})
                  .exitCode,
              0);
    repo.checkout("main");
    const auto starts = allRefTips(repo);
    std::vector<std::string> gitArgs{"rev-list", "--topo-order"};
    // Git is given the same starts in the same order as the walk. Only the option at index 1
    // changes for the second comparison.
    gitArgs.insert(gitArgs.end(), starts.begin(), starts.end());

    // Without generations every in-degree is counted before the first commit comes out.
    const Walked counted = walk(repo, starts);
    // Both counted walks must come before writeCommitGraph(), since the file would stay for every
    // later walk.
    const Walked countedByDate = walk(repo, starts, inDateOrder());
    repo.writeCommitGraph();
    const Walked lazy = walk(repo, starts);
    const Walked lazyByDate = walk(repo, starts, inDateOrder());
    ASSERT_EQ(lazy.status.rawValue, BT_OK) << lazy.error;
    EXPECT_EQ(ids(lazy), repo.lines(gitArgs));
    // Since lazy was just found equal to git, this ties the walk without a graph to git as well.
    // Had that walk failed, its empty list would not match.
    EXPECT_EQ(ids(counted), ids(lazy));
    gitArgs[1] = "--date-order";
    EXPECT_EQ(ids(lazyByDate), repo.lines(gitArgs));
    EXPECT_EQ(ids(countedByDate), ids(lazyByDate));
}

TEST(Revisions, PagesAndRequiredCommits)
{
    TestRepo repo;
    const auto commits = linearHistory(repo, 10);
    // The walk ends at a page boundary, once pageCount pages are full and every required commit
    // was met. With pages of 3, commits[4] is the fifth commit, so the walk goes on to the end of
    // the second page and lists 6. commits[1] lies in the first page and adds nothing to the two
    // pages asked for. Five pages of 4 would be 20, but the history ends at 10.
    struct Case {
        uint64_t pageSize, pageCount;
        std::vector<std::string> required;
        size_t expected;
    } cases[] = {
        {3, 1, {}, 3},
        {3, 1, {commits[4]}, 6},
        {3, 2, {commits[1]}, 6},
        {3, 1, {commits[4], commits[4]}, 10}, // the second occurrence is never met
        {3, 1, {std::string(40, 'e')}, 10},   // never reached: the whole history
        {4, 5, {}, 10},
    };
    for (const auto& c : cases) {
        const Walked w = walk(repo, {commits[0]}, paged(c.pageSize, c.pageCount, c.required));
        ASSERT_EQ(w.status.rawValue, BT_OK) << w.error;
        EXPECT_EQ(w.commits.size(), c.expected) << c.pageSize << "x" << c.pageCount;
        // Whatever the count, the list must be an unbroken run from the tip.
        EXPECT_EQ(ids(w), std::vector(commits.begin(), commits.begin() + std::ptrdiff_t(w.commits.size())));
    }
}

// The first part is handed over before the walk goes on, and is the start of the whole list.
TEST_P(RevisionsTest, FirstPartIsTheStartOfTheWholeWalk)
{
    TestRepo repo = makeHistoryRepo();
    if (GetParam())
        repo.writeCommitGraph();
    const auto starts = allRefTips(repo);
    // The reference order comes from a walk without a first part, with pages enough for the whole
    // history. It also supplies order[4] as a required commit.
    const auto order = ids(walk(repo, starts, paged(2, 1000, {})));
    // The longest part expected below is 6 commits, and the whole walk must go beyond it for the
    // last check to hold.
    ASSERT_GT(order.size(), 8u);
    // The part is handed over at the first page end that has firstPart commits and every required
    // one. With pages of 2, asking for 3 gives 4, and requiring order[4], the fifth commit, gives
    // 6. With a limit of one page, the walk is already over when 2 commits are there, so no part
    // is sent.
    struct Case {
        uint64_t pageSize, pageCount, firstPart;
        std::vector<std::string> required;
        std::optional<size_t> expectedPart; // nothing when the limit comes first
    } cases[] = {
        {2, 1000, 2, {}, 2},
        {2, 1000, 3, {}, 4},         // whole pages only
        {2, 1000, 2, {order[4]}, 6}, // and every required commit
        {2, 2, 2, {}, 2},
        {2, 1, 2, {}, std::nullopt}, // the limit comes first
    };
    for (const auto& c : cases) {
        WalkOptions o = paged(c.pageSize, c.pageCount, c.required);
        o.firstPart = c.firstPart;
        const Walked w = walk(repo, starts, o);
        ASSERT_EQ(w.status.rawValue, BT_OK) << w.error;
        // Must be an ASSERT: the lines below dereference both optionals.
        ASSERT_EQ(w.firstPart.has_value(), c.expectedPart.has_value()) << c.firstPart << " of " << c.pageCount;
        if (!w.firstPart)
            continue;
        ASSERT_EQ(w.firstPart->size(), *c.expectedPart);
        EXPECT_EQ(*w.firstPart, std::vector(w.commits.begin(), w.commits.begin() + std::ptrdiff_t(*c.expectedPart)));
        // A part is only worth sending when more follows, so it must be strictly shorter than the
        // whole.
        EXPECT_GT(w.commits.size(), w.firstPart->size());
    }
}

TEST(Revisions, StartsAndFailures)
{
    TestRepo repo;
    const auto commits = linearHistory(repo, 3);
    repo.annotatedTag("t", "tag");
    const std::string tree = repo.revParse("HEAD^{tree}");
    const std::string tagObject = repo.revParse("t");

    // No starts is a success with an empty list, not an error.
    Walked w = walk(repo, {});
    EXPECT_EQ(w.status.rawValue, BT_OK);
    EXPECT_TRUE(w.commits.empty());

    // Starts that are not commits are passed over. The annotated tag points at commits[0], which
    // must not appear, so the tag object is not followed to its commit. commits[1] is given twice
    // and listed once.
    w = walk(repo, {tree, commits[1], tagObject, commits[1]});
    ASSERT_EQ(w.status.rawValue, BT_OK) << w.error;
    EXPECT_EQ(ids(w), std::vector(commits.begin() + 1, commits.end()));

    // An id that is not in the store fails the walk, unlike the tree and the tag object above,
    // which exist but are of another type.
    w = walk(repo, {std::string(40, 'a')});
    EXPECT_EQ(w.status.rawValue, BT_FAILED);
    // rfind with position 0 only tries the start of the string, so this is a prefix test.
    EXPECT_EQ(w.error.rfind("iter commits in '" + repo.gitDir() + "': init commit iterator: ", 0), 0u) << w.error;
    EXPECT_NE(w.error.find("find commit aaaaaaaa"), std::string::npos) << w.error;

    w = walk(repo, {commits[0]}, canceledBefore());
    EXPECT_EQ(w.status.rawValue, BT_CANCELED);
    EXPECT_EQ(w.error, "canceled");
    // With no starts there is nothing to walk, and the canceled token does not turn the empty
    // success into a cancel.
    EXPECT_EQ(walk(repo, {}, canceledBefore()).status.rawValue, BT_OK);

    // Without a cache handle nothing was canceled: the call says what is missing.
    const auto starts = btOids({commits[0]});
    BtRevisions out{};
    EXPECT_EQ(bt_get_revisions(repo.gitDir().c_str(), starts.data(), 1, false, 100, 1, nullptr, 0, nullptr, nullptr, &out)
                  .rawValue,
              BT_FAILED);
    EXPECT_EQ(lastError(), "no commit-graph cache handle given");
}

// A handle released before the call is a caller that gave up: every entry that takes the cache
// ends as canceled, as a walk running when it goes does.
TEST(Revisions, CacheReleasedBeforeTheCallIsCanceled)
{
    TestRepo repo;
    const auto commits = linearHistory(repo, 3);
    BtCommitGraphCache cache = bt_commit_graph_cache_new(repo.gitDir().c_str());
    bt_commit_graph_cache_free(&cache);
    const char* dir = repo.gitDir().c_str();
    const BtOid head = btOid(commits[0]), parent = btOid(commits[1]);
    BtRevisions revisions{};
    BtOid found{};
    BtArray times{};
    // The calls are wrapped so that one loop can check them all. None is given a cancellation
    // token, so the released cache is the only thing that can make them end as canceled.
    const std::vector<std::pair<const char*, std::function<BtResult()>>> calls = {
        {"bt_get_revisions", [&] { return bt_get_revisions(dir, &head, 1, false, 100, 1, nullptr, 0, &cache, nullptr, &revisions); }},
        {"bt_get_revisions_of_commit", [&] { return bt_get_revisions_of_commit(dir, &head, &cache, nullptr, &revisions); }},
        {"bt_get_revisions_range", [&] { return bt_get_revisions_range(dir, &head, &parent, &cache, &revisions); }},
        {"bt_find_revision", [&] { return bt_find_revision(dir, &head, &head, 1, &parent, &cache, &found); }},
        {"bt_get_committer_times", [&] { return bt_get_committer_times(dir, &head, 1, &cache, &times); }},
    };
    for (const auto& [name, call] : calls) {
        EXPECT_EQ(call().rawValue, BT_CANCELED) << name;
        EXPECT_EQ(lastError(), "canceled") << name;
    }
}

namespace {

// Releases the cache record after a number of lookups, as a caller that frees its handle while
// a walk runs. With the graph handed on, the walk reads commits from it and only asks whether
// the cache is still there.
enum class Reading { Graph, Objects, ObjectsReadAhead };

// Forwards to a real DbCommitSource and counts the lookup() and released() calls. The test keeps
// no reference to the record, so resetting cache_ is what stands for freeing the handle.
class ReleasingSource : public bt::CommitSource {
public:
    // inner_ is declared before cache_ and so is initialized first, from the still filled pointer;
    // in the other order the move would leave it an empty one.
    ReleasingSource(const bt::ObjectDb& db, std::shared_ptr<bt::CommitInfoCache> cache, int lookups, Reading reading)
        : inner_(db, cache), cache_(std::move(cache)), left_(lookups), reading_(reading)
    {
    }
    bt::Status read_ahead(const std::vector<bt::Oid>& starts, bool allDates,
                          const std::function<bool()>& canceled) override
    {
        // The other modes report success without reading anything, so the walk has to fetch its
        // commits itself.
        return reading_ == Reading::ObjectsReadAhead ? inner_.read_ahead(starts, allDates, canceled) : bt::success();
    }
    std::optional<bt::ReadAhead> take_read_ahead() override { return inner_.take_read_ahead(); }
    uint32_t held_place(const bt::Oid& id) const override { return inner_.held_place(id); }
    bt::Status lookup(const bt::Oid& id, bt::CommitFacts& out) override
    {
        // Counted before forwarding, so the very call that reaches zero already meets the released
        // record.
        countDown();
        return inner_.lookup(id, out);
    }
    bt::Result<int64_t> committer_time(const bt::Oid& id) override { return inner_.committer_time(id); }
    bool is_shallow(const bt::Oid& id) const override { return inner_.is_shallow(id); }
    // Hiding the graph makes the walk go through lookup() even when the store has one.
    const bt::CommitGraph* graph() const override { return reading_ == Reading::Graph ? inner_.graph() : nullptr; }
    bool released() const override
    {
        countDown();
        return inner_.released();
    }

private:
    void countDown() const
    {
        // Testing for exactly zero drops the record once; later calls take the counter below zero
        // and change nothing.
        if (--left_ == 0)
            cache_.reset();
    }

    bt::DbCommitSource inner_;
    // Mutable, like the counter, because released() is const and must still be able to drop the
    // record.
    mutable std::shared_ptr<bt::CommitInfoCache> cache_;
    mutable int left_;
    Reading reading_;
};

} // namespace

TEST(Revisions, ReleasedCacheEndsTheWalkAsCanceled)
{
    TestRepo repo;
    const auto commits = linearHistory(repo, 20);
    repo.writeCommitGraph();
    auto db = bt::ObjectDb::open(repo.gitDir(), true);
    ASSERT_TRUE(db.ok());
    auto plain = bt::ObjectDb::open(repo.gitDir(), false);
    ASSERT_TRUE(plain.ok());
    for (Reading reading : {Reading::Graph, Reading::Objects, Reading::ObjectsReadAhead}) {
        // The eighth counted call drops the record. The walk must then report an error: a
        // shortened list returned as a success would fail the first assertion.
        ReleasingSource source(reading == Reading::ObjectsReadAhead ? *plain : *db,
                               std::make_shared<bt::CommitInfoCache>("test"), 8, reading);
        bt::RevisionQuery query;
        query.starts = {*bt::parse_oid(commits[0])};
        query.pageSize = 100;
        auto list = bt::get_revisions(source, repo.gitDir(), query);
        ASSERT_FALSE(list.ok()) << int(reading);
        EXPECT_TRUE(list.error().is_canceled()) << list.error().text();
    }
}

// The history is a diamond: A and B are both children of C, and M merges B into A's line. Each
// call reuses out, which collect() has freed by then.
TEST(Revisions, OfCommitAndRange)
{
    TestRepo repo;
    const std::string c = repo.commit("C");
    repo.branch("side");
    const std::string a = repo.commit("A");
    repo.checkout("side");
    const std::string b = repo.commit("B");
    repo.checkout("main");
    const std::string m = repo.merge({"side"}, "M");
    BtCommitGraphCache cache = bt_commit_graph_cache_new(repo.gitDir().c_str());

    BtOid oid = btOid(m);
    BtRevisions out{};
    Walked w = collect(bt_get_revisions_of_commit(repo.gitDir().c_str(), &oid, &cache, nullptr, &out), out);
    ASSERT_EQ(w.status.rawValue, BT_OK) << w.error;
    EXPECT_EQ(ids(w), (std::vector<std::string>{m, b, a, c}));
    // Parents keep the order of the merge: first the branch that was checked out, then the one
    // merged in.
    EXPECT_EQ(w.commits[0], (std::vector<std::string>{m, a, b}));

    oid = btOid(a); // one parent: the whole line
    w = collect(bt_get_revisions_of_commit(repo.gitDir().c_str(), &oid, &cache, nullptr, &out), out);
    EXPECT_EQ(ids(w), (std::vector<std::string>{a, c}));

    BtOid first = btOid(a), second = btOid(c);
    // Both ends of the range are in the list.
    w = collect(bt_get_revisions_range(repo.gitDir().c_str(), &first, &second, &cache, &out), out);
    EXPECT_EQ(ids(w), (std::vector<std::string>{a, c}));
    // Neither commit reaches the other here. Both sides are listed, and C, which both reach, comes
    // once and last.
    first = btOid(a), second = btOid(b);
    w = collect(bt_get_revisions_range(repo.gitDir().c_str(), &first, &second, &cache, &out), out);
    EXPECT_EQ(ids(w), (std::vector<std::string>{b, a, c}));
    bt_commit_graph_cache_free(&cache);
}

TEST(Revisions, FindRevision)
{
    TestRepo repo;
    const std::string base = repo.commit("base");
    repo.branch("side");
    const std::string mainTip = repo.commit("main work");
    repo.checkout("side");
    const std::string sideOnly = repo.commit("side work");
    const std::string sideTip = repo.commit("side tip");
    BtCommitGraphCache cache = bt_commit_graph_cache_new(repo.gitDir().c_str());
    const auto heads = btOids({mainTip, sideTip});
    // Asks which head reaches the target, with one head preferred. The heads stay the same for
    // every question.
    auto find = [&](const std::string& preferred, const std::string& target) {
        const BtOid p = btOid(preferred), t = btOid(target);
        BtOid out{};
        EXPECT_EQ(bt_find_revision(repo.gitDir().c_str(), &p, heads.data(), heads.size(), &t, &cache, &out).rawValue,
                  BT_OK);
        return hexOf(out);
    };
    // The preferred head does not contain the commit, so the other head that does is the answer.
    EXPECT_EQ(find(mainTip, sideOnly), sideTip);
    EXPECT_EQ(find(sideTip, sideOnly), sideTip);
    EXPECT_EQ(find(mainTip, mainTip), mainTip);
    // Both heads reach base, mainTip in one step and sideTip in two: the preference wins over the
    // shorter distance.
    EXPECT_EQ(find(sideTip, base), sideTip); // reached by the longer path
    EXPECT_EQ(find(mainTip, std::string(40, '0')), std::string(40, '0'));
    bt_commit_graph_cache_free(&cache);
}

TEST(Revisions, CommitterTimesEqualGit)
{
    TestRepo repo = makeHistoryRepo();
    // The order matters: the commit graph stays in the repository once written, so the pass
    // without it has to come first.
    for (bool graph : {false, true}) {
        if (graph)
            repo.writeCommitGraph();
        auto commits = repo.lines({"rev-list", "--all"});
        const std::string blob = repo.revParse("HEAD:a.txt");
        auto round = btOids(commits);
        // A blob and an id that does not exist are mixed in: each must give 0 in its own place
        // without failing the call or shifting the times after it.
        round.push_back(btOid(blob));
        round.push_back(btOid(std::string(40, 'b')));
        // Enough rounds for the list to be read in parallel, as thousands of references are.
        std::vector<BtOid> oids;
        // Whole rounds are appended, so the list may end up somewhat longer than 600 and still
        // repeats evenly.
        while (oids.size() < 600)
            oids.insert(oids.end(), round.begin(), round.end());
        BtCommitGraphCache cache = bt_commit_graph_cache_new(repo.gitDir().c_str());
        BtArray out{};
        ASSERT_EQ(bt_get_committer_times(repo.gitDir().c_str(), oids.data(), oids.size(), &cache, &out).rawValue, BT_OK);
        ASSERT_EQ(out.count, oids.size());
        const auto* times = static_cast<const int64_t*>(out.items);
        std::vector<std::string> expected;
        for (const std::string& commit : commits)
            expected.push_back(repo.lines({"log", "-1", "--format=%ct", commit}).at(0));
        expected.push_back("0");
        expected.push_back("0");
        // expected covers a single round, in the same order as round, so the index wraps. If a
        // round had 14 ids, result 15 would be compared with expected[1].
        for (size_t i = 0; i < oids.size(); ++i)
            EXPECT_EQ(std::to_string(times[i]), expected[i % expected.size()]) << i;
        bt_free_array(&out);
        bt_commit_graph_cache_free(&cache);
    }
}

TEST(Revisions, ShallowCommitsHaveNoParents)
{
    TestRepo origin;
    const auto commits = linearHistory(origin, 4);
    TempDir dir;
    const std::string clone = dir.file("clone");
    ASSERT_EQ(runProgram({"git", "clone", "-q", "--depth", "2", "file://" + origin.path(), clone}, dir.path()).exitCode, 0);
    TestRepo repo = TestRepo::at(clone);
    const Walked w = walk(repo, {commits[0]});
    ASSERT_EQ(w.status.rawValue, BT_OK) << w.error;
    ASSERT_EQ(w.commits.size(), 2u);
    // The clone ends at commits[1], whose object still names commits[2] as its parent. The walk
    // must drop that link, since the parent is not in the clone.
    EXPECT_EQ(w.commits[1], std::vector<std::string>{commits[1]});
}

namespace {

// A root with many children, held in memory: git needs minutes to write the tens of thousands of commits
// that this walk needs, and only the walk's counting is under test here.
class StarSource : public bt::CommitSource {
public:
    // Puts n into the first four bytes in the machine's own byte order; lookup() copies them back
    // the same way, so the byte order does not matter.
    static bt::Oid id(uint32_t n)
    {
        bt::Oid oid{};
        std::memcpy(oid.data(), &n, sizeof n);
        // Keeps id(0), the root, from being an id of zeros only.
        oid[19] = 1;
        return oid;
    }
    // Derives the commit from its id alone: 0 is the root, and any other number is a child of it.
    // The parents are cleared first because out may still hold those of an earlier commit.
    bt::Status lookup(const bt::Oid& oid, bt::CommitFacts& out) override
    {
        uint32_t n;
        std::memcpy(&n, oid.data(), sizeof n);
        out.parents.clear();
        if (n != 0)
            out.parents.push_back(id(0));
        out.committerTime = n;
        return bt::success();
    }
    bt::Result<int64_t> committer_time(const bt::Oid&) override { return int64_t(0); }
    bool is_shallow(const bt::Oid&) const override { return false; }
};

} // namespace

TEST(Revisions, CommitWithMoreChildrenThanSixteenBitsCount)
{
    // More than 65535, the most that sixteen bits hold. A count that wrapped would be 70000 -
    // 65536 = 4464, and the root would come out after that many children instead of after all of
    // them.
    constexpr uint32_t kChildren = 70000;
    StarSource source;
    bt::RevisionQuery query;
    for (uint32_t n = 1; n <= kChildren; ++n)
        query.starts.push_back(StarSource::id(n));
    // Larger than the 70001 commits, so the page limit cannot end the walk before the root.
    query.pageSize = 100000;
    auto list = bt::get_revisions(source, "star", query);
    ASSERT_TRUE(list.ok()) << list.error().text();
    ASSERT_EQ(list->offsets.size(), size_t(kChildren + 1));
    // The last offset leads to the id of the commit listed last.
    EXPECT_EQ(list->oids[list->offsets.back()], StarSource::id(0)); // only after every child
}
