/*
 * Compares object reads with git's output across the ways git can store the same content: loose,
 * packed with either form of delta, barely compressible, and borrowed from another repository.
 * Tests fill a repository, bring it into one storage form and hand it to the shared comparison
 * helpers.
 */
#include "OdbFixtures.h"

#include "object_db/inflater.h"
#include "object_db/object_db.h"

#include <gtest/gtest.h>

using krel::test::TestRepo;

namespace {

// A history with renames, edits of large files (delta material), tags and a merge.
void fillHistory(TestRepo& repo, int commits = 30)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + " of a file that grows and changes\n";
    for (int i = 0; i < commits; ++i) {
        // Each version is the last one plus a line in its middle, so neighbouring versions make
        // good delta bases for each other.
        text.insert(text.size() / 2, "edit " + std::to_string(i) + "\n");
        repo.commit("change " + std::to_string(i) + "\n\nbody " + std::to_string(i),
                    {{"a.txt", text}, {"dir/b.txt", text.substr(i * 10)}, {"dir/sub/c" + std::to_string(i % 3), text}});
    }
    repo.annotatedTag("v1", "release one");
    // Needs at least three commits. The main branch is then two ahead, so the merge cannot be a
    // fast-forward.
    repo.branch("side", "HEAD~2");
    repo.checkout("side");
    repo.commit("side work", {{"side.txt", "side\n"}});
    repo.checkout("main");
    repo.merge({"side"}, "merge side");
}

} // namespace

TEST(ObjectRead, LooseObjectsEqualGit)
{
    TestRepo repo;
    fillHistory(repo, 5);
    krel::test::expectCoreReadsLikeGit(repo);
}

TEST(ObjectRead, AggressivePackWithDeepDeltasEqualsGit)
{
    TestRepo repo;
    fillHistory(repo);
    repo.gc(true);
    ASSERT_NE(repo.git({"count-objects", "-v"}).find("in-pack: "), std::string::npos);
    krel::test::expectCoreReadsLikeGit(repo);
    krel::test::expectPackedKindsLikeGit(repo);
}

TEST(ObjectRead, RefDeltaPackEqualsGit)
{
    TestRepo repo;
    fillHistory(repo);
    // Turning off base offsets makes git name a delta's base by object id, and -f recomputes
    // deltas instead of reusing old ones.
    repo.git({"-c", "repack.usedeltabaseoffset=false", "repack", "-q", "-a", "-d", "-f", "--depth=50"});
    krel::test::expectCoreReadsLikeGit(repo);
    krel::test::expectPackedKindsLikeGit(repo);
}

TEST(ObjectRead, IncompressibleBlobsEqualGit)
{
    for (const char* level : {"-1", "0"}) {
        SCOPED_TRACE(std::string("core.compression=") + level);
        TestRepo repo;
        repo.git({"config", "core.compression", level});
        // 3 << 20 is 3145728 bytes, so output spans far more than one deflate block.
        repo.commit("big", {{"big.bin", krel::test::incompressible(3 << 20)}, {"small", "x"}});
        krel::test::expectCoreReadsLikeGit(repo); // loose
        repo.gc();
        krel::test::expectCoreReadsLikeGit(repo); // packed
    }
}

TEST(ObjectRead, SharedCloneReadsThroughAlternates)
{
    TestRepo origin;
    fillHistory(origin, 8);
    origin.gc();
    krel::test::TempDir dir;
    const std::string clonePath = dir.file("clone");
    // A shared clone copies no objects; it lists the origin's store in its alternates.
    ASSERT_EQ(krel::test::runProgram({"git", "clone", "-q", "--shared", origin.path(), clonePath}, dir.path()).exitCode, 0);
    TestRepo clone = TestRepo::at(clonePath);
    // Gives the clone objects of its own, so the comparison covers both stores.
    clone.commit("own", {{"own.txt", "own\n"}});
    krel::test::expectCoreReadsLikeGit(clone);
}
