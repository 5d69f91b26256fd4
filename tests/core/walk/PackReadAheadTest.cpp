// Walks without a commit graph first read the reachable commits on the work pool, only as far as
// their committer lines; these cover what that pass meets besides plain packed commits, what it
// must leave unread, and ending it early.
#include "core/walk/HistoryRepo.h"

#include "object_db/object_db.h"
#include "object_db/packed_commits.h"
#include "walk/db_commit_source.h"
#include "walk/revisions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

using namespace krel::test;

namespace {

std::vector<std::string> walkedIds(const bt::RevisionList& list)
{
    std::vector<std::string> out;
    for (uint32_t offset : list.offsets)
        out.push_back(bt::format_oid_hex(list.oids[offset]));
    return out;
}

std::vector<bt::Oid> oids(const std::vector<std::string>& hexes)
{
    std::vector<bt::Oid> out;
    for (const auto& hex : hexes)
        out.push_back(*bt::parse_oid(hex));
    return out;
}

// Commits whose long messages differ in one line, so that repacking stores some of them as
// deltas; loose commits made after the repack; a merge and tags.
TestRepo mixedStoreRepo()
{
    TestRepo repo;
    std::string body;
    for (int line = 0; line < 80; ++line)
        body += "A line of the message that every commit repeats, number " + std::to_string(line) + "\n";
    for (int i = 0; i < 12; ++i)
        repo.commit("change " + std::to_string(i) + "\n\n" + body, {{"f.txt", std::to_string(i)}});
    repo.branch("side", "HEAD~4");
    repo.tag("v1", "HEAD~2");
    repo.checkout("side");
    repo.commit("side work\n\n" + body);
    repo.checkout("main");
    repo.merge({"side"}, "merge side\n\n" + body);
    repo.git({"repack", "-adfq", "--window=50", "--depth=50"});
    std::filesystem::remove(repo.gitDir() + "/objects/info/commit-graph");
    repo.commit("loose one");
    repo.annotatedTag("v2", "release");
    repo.commit("loose two");
    return repo;
}

// Headers longer than a first read gives: an octopus merge, an author of 12,000 bytes that do not
// compress (stored longer than the copy of a piece of the pack reaches past the piece), and a
// signature header after the committer; a long message; all packed.
TestRepo longHeaderRepo()
{
    std::string author;
    for (uint32_t x = 1; author.size() < 12000; x = x * 1103515245u + 12345u)
        author += char('a' + (x >> 16) % 26);
    TestRepo repo;
    repo.commit("base");
    std::vector<std::string> sides;
    for (int i = 0; i < 14; ++i) {
        sides.push_back("side" + std::to_string(i));
        repo.branch(sides.back(), "main");
        repo.checkout(sides.back());
        repo.commit("side " + std::to_string(i), {{"s" + std::to_string(i), "x"}});
        repo.checkout("main");
    }
    repo.merge(sides, "octopus\n\n" + std::string(3000, 'm'));
    const std::string text = "tree " + repo.revParse("HEAD^{tree}") + "\nparent " + repo.revParse("HEAD") +
                             "\nauthor " + author + " <a@example.com> 1700009000 +0000\n" +
                             "committer C <c@example.com> 1700009100 +0000\n" +
                             "gpgsig -----BEGIN PGP SIGNATURE-----\n " + std::string(900, 's') +
                             "\n -----END PGP SIGNATURE-----\n\nsigned\n";
    const std::string signedCommit = splitLines(repo.git({"hash-object", "-t", "commit", "-w", "--stdin"}, text)).at(0);
    repo.git({"update-ref", "refs/heads/signed", signedCommit});
    repo.git({"repack", "-adfq"});
    return repo;
}

// Two thirds of the pack's commits belong to a branch deleted after packing, their dates
// interleaved with the kept ones.
TestRepo unreachableRepo()
{
    TestRepo repo;
    repo.commit("root");
    repo.branch("gone");
    for (int i = 0; i < 10; ++i) {
        repo.commit("kept " + std::to_string(i));
        repo.checkout("gone");
        repo.commit("gone a" + std::to_string(i), {{"g", std::to_string(i)}});
        repo.commit("gone b" + std::to_string(i), {{"g", "b" + std::to_string(i)}});
        repo.checkout("main");
    }
    repo.git({"repack", "-adfq", "--window=0"}); // every commit whole, the unreachable ones too
    repo.git({"branch", "-D", "gone"});
    return repo;
}

// Blobs, trees and commits one after another in the pack, as fast-import writes them.
// Each commit writes a file of `fileBytes` letters that hardly compress, after its number.
TestRepo fastImportRepo(size_t fileBytes)
{
    TestRepo repo;
    std::string stream;
    uint32_t noise = 1;
    for (int mark = 1; mark <= 30; ++mark) {
        stream += "commit refs/heads/" + std::string(mark > 20 ? "side" : "main") + "\nmark :" +
                  std::to_string(mark) + "\ncommitter A <a@example.com> " + std::to_string(1000000000 + mark) +
                  " +0000\ndata 1\nc\n";
        if (mark == 21)
            stream += "from :10\n";
        std::string file = std::to_string(mark);
        for (size_t k = 0; k < fileBytes; ++k) {
            noise = noise * 1103515245u + 12345u;
            file += char('A' + (noise >> 16) % 58);
        }
        stream += "M 644 inline f\ndata " + std::to_string(file.size()) + "\n" + file + "\n\n";
    }
    // Packed however few, and every commit whole.
    repo.git({"-c", "fastimport.unpackLimit=1", "fast-import", "--quiet", "--depth=0"}, stream);
    return repo;
}

// A packed history cut by a shallow boundary: the commits below it are packed but not reached.
TestRepo shallowPackedRepo()
{
    TestRepo repo;
    for (int i = 0; i < 8; ++i)
        repo.commit("line " + std::to_string(i), {{"f", std::to_string(i)}});
    repo.git({"repack", "-adfq", "--window=0"});
    writeFile(repo.gitDir() + "/shallow", repo.revParse("HEAD~3") + "\n");
    return repo;
}

bool hasDeltifiedCommit(TestRepo& repo)
{
    const std::string listed = repo.git({"rev-list", "--all"});
    for (const auto& line : splitLines(repo.git({"cat-file", "--batch-check=%(deltabase)"}, listed)))
        if (line != std::string(40, '0'))
            return true;
    return false;
}

} // namespace

// The pass alone leaves the reachable commits in the cache, each with git's parents and committer
// time (a commit it failed to read would only be read later, one by one, by the walk); the walks
// then equal git's in both orders. Read along parents, the cache holds the reachable commits
// alone; read in pack order (here in pieces of a few commits), the others in the pack too. A walk
// in graph order reads most commits without their dates: a walk in date order on the cache it
// left, and one from a single commit, still equal git's.
TEST(PackReadAhead, ReadsTheReachableCommitsAsGitSeesThem)
{
    const struct {
        const char* name;
        TestRepo (*make)();
    } cases[] = {{"deltified and loose commits", mixedStoreRepo},
                 {"long headers", longHeaderRepo},
                 {"unreachable commits in the pack", unreachableRepo},
                 {"a pack written by fast-import", [] { return fastImportRepo(0); }},
                 {"a shallow boundary", shallowPackedRepo}};
    for (const auto& c : cases) {
        // Both orders only read the repository: one serves both, and git's answers with it.
        TestRepo repo = c.make();
        if (c.make == mixedStoreRepo) {
            ASSERT_TRUE(hasDeltifiedCommit(repo)) << "the fixture must store a commit as a delta";
        }
        const auto starts = oids(allRefTips(repo));
        const auto reachable = repo.lines({"log", "--all", "--format=%H %ct %P"});
        const std::vector<std::string> gitOrders[] = {repo.lines({"rev-list", "--topo-order", "--all"}),
                                                      repo.lines({"rev-list", "--date-order", "--all"})};
        for (const bool packOrder : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (packOrder ? ", pack order" : ", along parents"));
            const bt::PackPassSettings settings =
                packOrder ? bt::PackPassSettings{0, 512} : bt::PackPassSettings{UINT32_MAX, 512};
            auto db = bt::ObjectDb::open(repo.gitDir(), true);
            ASSERT_TRUE(db.ok());
            ASSERT_FALSE(db->commit_graph());
            auto cache = std::make_shared<bt::CommitInfoCache>("test");
            ASSERT_TRUE(bt::DbCommitSource(*db, cache, settings).read_ahead(starts, true, {}).ok());

            if (packOrder && (c.make == unreachableRepo || c.make == shallowPackedRepo))
                EXPECT_GT(cache->size(), reachable.size());
            else
                EXPECT_EQ(cache->size(), reachable.size());
            for (const std::string& line : reachable) {
                const auto info = cache->find(*bt::parse_oid(line.substr(0, 40)));
                ASSERT_TRUE(info) << line;
                std::string mine = line.substr(0, 40) + " " + std::to_string(info->committer_time) + " ";
                for (size_t k = 0; k < info->parents.size(); ++k)
                    mine += (k ? " " : "") + bt::format_oid_hex(info->parents[k]);
                // A shallow commit's parents are listed though git shows none.
                if (mine != line && c.make == shallowPackedRepo)
                    continue;
                EXPECT_EQ(mine, line);
            }

            const struct {
                bool dateOrder;
                bool freshCache;
            } walks[] = {{false, true}, {true, true}, {false, true}, {true, false}, {false, true}};
            for (const auto& w : walks) {
                SCOPED_TRACE(std::string(w.dateOrder ? "date order" : "graph order") +
                             (w.freshCache ? "" : ", after a walk in graph order"));
                // In pack order each walk reads afresh: a cache that holds commits already is
                // read along parents.
                if (packOrder && w.freshCache)
                    cache = std::make_shared<bt::CommitInfoCache>("test");
                if (packOrder && !w.freshCache) {
                    EXPECT_GT(cache->without_time(), 0u) << "the walk before read only parents";
                }
                bt::DbCommitSource source(*db, cache, settings);
                bt::RevisionQuery query;
                query.starts = starts;
                query.dateOrder = w.dateOrder;
                query.pageSize = 1000;
                auto list = bt::get_revisions(source, repo.gitDir(), query);
                ASSERT_TRUE(list.ok()) << list.error().text();
                EXPECT_EQ(walkedIds(*list), gitOrders[w.dateOrder]);
                if (w.dateOrder) {
                    EXPECT_EQ(cache->without_time(), 0u) << "a walk in date order reads every time first";
                }
            }
            // The walk before read the unreachable commits without their dates: one of them as a
            // start must still come out by its date.
            if (packOrder && c.make == unreachableRepo) {
                const std::string gone = repo.git({"rev-list", "-n1", "--reflog", "--not", "--all"}).substr(0, 40);
                const auto lost = bt::parse_oid(gone);
                ASSERT_TRUE(lost.ok()) << gone;
                ASSERT_NE(cache->place_of(*lost), bt::OidIndexMap::kNone);
                ASSERT_FALSE(cache->find(*lost)) << "held without its time";
                bt::DbCommitSource source(*db, cache, settings);
                bt::RevisionQuery query;
                query.starts = starts;
                query.starts.push_back(*lost);
                query.pageSize = 1000;
                auto list = bt::get_revisions(source, repo.gitDir(), query);
                ASSERT_TRUE(list.ok()) << list.error().text();
                EXPECT_EQ(walkedIds(*list), repo.lines({"rev-list", "--topo-order", "--all", gone}));
            }
        }
    }
}

// The pass in pack order reads each commit the pack stores whole and leaves deltas to the walk,
// whether git wrote the pack commits first and newest first, or fast-import wrote each commit
// after its files, oldest first. A pack whose files outweigh its commits it passes over.
TEST(PackReadAhead, PackOrderReadsTheWholeCommitsOfAPack)
{
    const struct {
        const char* name;
        TestRepo (*make)();
        bool read;
    } cases[] = {{"repacked", mixedStoreRepo, true},
                 {"long headers", longHeaderRepo, true},
                 {"fast-import", [] { return fastImportRepo(0); }, true},
                 {"fast-import of large files", [] { return fastImportRepo(4096); }, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo = c.make();
        size_t wholeCommits = 0;
        for (const auto& entry : std::filesystem::directory_iterator(repo.gitDir() + "/objects/pack")) {
            if (entry.path().extension() != ".idx")
                continue;
            // Whole objects are listed with five fields, deltas with seven.
            for (const auto& line : repo.lines({"verify-pack", "-v", entry.path().string()}))
                if (line.find(" commit ") == 40 && std::count(line.begin(), line.end(), ' ') == 4)
                    ++wholeCommits;
        }
        ASSERT_GT(wholeCommits, 0u);
        auto db = bt::ObjectDb::open(repo.gitDir(), true);
        ASSERT_TRUE(db.ok());
        for (const uint64_t pieceBytes : {uint64_t(512), uint64_t(1) << 20}) {
            auto cache = std::make_shared<bt::CommitInfoCache>("test");
            const auto read = bt::read_packed_commits(*db, cache, {}, bt::DatesWanted::all(), {0, pieceBytes});
            ASSERT_TRUE(read.ok()) << read.error().text();
            EXPECT_EQ(*read, c.read ? wholeCommits : 0u) << pieceBytes;
            EXPECT_EQ(cache->size(), *read);
        }
    }
}

// A cancel or a released cache that comes while the pass runs on the workers ends the walk as
// canceled; `canceled` is asked from the workers there, along parents and in pack order alike.
TEST(PackReadAhead, CancelDuringTheParallelReadEndsAsCanceled)
{
    TestRepo repo = mixedStoreRepo();
    auto db = bt::ObjectDb::open(repo.gitDir(), true);
    ASSERT_TRUE(db.ok());
    for (const auto& [release, packOrder] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        auto cache = std::make_shared<bt::CommitInfoCache>("test");
        // Pieces of a few bytes: a pass that went on after the cancel would ask many more times.
        bt::DbCommitSource source(*db, cache, packOrder ? bt::PackPassSettings{0, 64} : bt::PackPassSettings{});
        std::atomic<int> asked{0};
        std::mutex releasing;
        bt::RevisionQuery query;
        query.starts = oids(allRefTips(repo));
        query.pageSize = 1000;
        query.canceled = [&] {
            if (++asked < 5)
                return false;
            if (!release)
                return true;
            std::lock_guard lock(releasing);
            cache.reset();
            return false;
        };
        auto list = bt::get_revisions(source, repo.gitDir(), query);
        ASSERT_FALSE(list.ok()) << release << packOrder;
        EXPECT_TRUE(list.error().is_canceled()) << list.error().text();
        EXPECT_LT(asked.load(), 40) << "the pass went on after the cancel";
    }
}

// Two walks over one cache, each reading ahead while the other walks what it was handed: the
// cache grows under a walk that reads its commits without a lock, across several of its
// segments, and each walk still lists what git lists.
TEST(PackReadAhead, WalksSharingACacheEqualGitWhileItGrows)
{
    TestRepo repo;
    std::string stream;
    const auto add = [&](const std::string& branch, int mark, int from) {
        stream += "commit refs/heads/" + branch + "\nmark :" + std::to_string(mark) +
                  "\ncommitter A <a@example.com> " + std::to_string(1000000000 + mark) + " +0000\ndata 1\nc\n";
        if (from)
            stream += "from :" + std::to_string(from) + "\n";
        stream += "\n";
    };
    for (int mark = 1; mark <= 5000; ++mark)
        add("line", mark, 0);
    add("side", 5001, 2500);
    for (int mark = 5002; mark <= 9000; ++mark)
        add("side", mark, 0);
    repo.git({"fast-import", "--quiet"}, stream);
    auto db = bt::ObjectDb::open(repo.gitDir(), true);
    ASSERT_TRUE(db.ok());
    ASSERT_FALSE(db->commit_graph());

    auto cache = std::make_shared<bt::CommitInfoCache>("test");
    // Asked before the threads: the repository's git runs are not for two threads at once.
    const auto lineTip = oids(repo.lines({"rev-parse", "line"}));
    const auto sideTip = oids(repo.lines({"rev-parse", "side"}));
    const auto walkFrom = [&](const std::vector<bt::Oid>& starts) {
        bt::DbCommitSource source(*db, cache);
        bt::RevisionQuery query;
        query.starts = starts;
        query.pageSize = 10000;
        auto list = bt::get_revisions(source, repo.gitDir(), query);
        return list.ok() ? walkedIds(*list) : std::vector<std::string>{list.error().text()};
    };
    for (int round = 0; round < 2; ++round) {
        std::vector<std::string> side;
        std::thread other([&] { side = walkFrom(sideTip); });
        const std::vector<std::string> line = walkFrom(lineTip);
        other.join();
        EXPECT_EQ(line, repo.lines({"rev-list", "--topo-order", "line"})) << round;
        EXPECT_EQ(side, repo.lines({"rev-list", "--topo-order", "side"})) << round;
    }
    EXPECT_EQ(cache->size(), 9000u);
}

// Without other commits in the cache, a walk counts in-degrees over the read commits' parent
// lists alone. A cache kept from an earlier walk still holds commits that the starts no longer
// reach once a branch is deleted or reset, and a shallow commit's parent can be held because
// another branch reaches it: those links must not count, and each walk lists what git lists.
TEST(PackReadAhead, CommitsHeldButNotReachedAreNotCountedAsChildren)
{
    const struct {
        const char* name;
        std::function<void(TestRepo&)> change;
    } cases[] = {
        {"a commit added", [](TestRepo& repo) { repo.commit("after"); }},
        {"a branch deleted", [](TestRepo& repo) { repo.git({"branch", "-D", "side"}); }},
        {"the checked-out branch reset", [](TestRepo& repo) { repo.git({"reset", "-q", "--hard", "HEAD~2"}); }},
        {"a shallow commit whose parent main reaches",
         [](TestRepo& repo) { writeFile(repo.gitDir() + "/shallow", repo.revParse("side~1") + "\n"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        repo.commit("root");
        repo.commit("fork point");
        repo.branch("side");
        repo.checkout("side");
        repo.commit("side one");
        repo.commit("side two");
        repo.checkout("main");
        for (int i = 0; i < 3; ++i)
            repo.commit("main " + std::to_string(i));
        auto cache = std::make_shared<bt::CommitInfoCache>("test");
        for (int round = 0; round < 2; ++round) {
            if (round == 1)
                c.change(repo);
            // Opened again: the shallow list is read when the store is opened.
            auto db = bt::ObjectDb::open(repo.gitDir(), true);
            ASSERT_TRUE(db.ok());
            ASSERT_FALSE(db->commit_graph());
            for (bool dateOrder : {false, true}) {
                bt::DbCommitSource source(*db, cache);
                bt::RevisionQuery query;
                query.starts = oids(allRefTips(repo));
                query.dateOrder = dateOrder;
                query.pageSize = 1000;
                auto list = bt::get_revisions(source, repo.gitDir(), query);
                ASSERT_TRUE(list.ok()) << list.error().text();
                EXPECT_EQ(walkedIds(*list),
                          repo.lines({"rev-list", dateOrder ? "--date-order" : "--topo-order", "--all"}))
                    << round << dateOrder;
            }
        }
    }
}
