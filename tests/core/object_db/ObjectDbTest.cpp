/*
 * Opens object databases over repositories that git has built and compares reads, pack order and
 * exact error texts with what is expected. Most tests prepare a git directory, sometimes by
 * writing its alternates, shallow or config data by hand, then open it, because the state is
 * examined through the opened database. Commit lookups add a cache behind a C handle, and tag
 * peeling reads objects through a shared inflater.
 */
#include "OdbFixtures.h"

#include "bt.h"
#include "ffi/handles.h"
#include "object_db/inflater.h"
#include "object_db/object_db.h"
#include "object_db/peel_tag.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using krel::test::TestRepo;
using krel::test::writeFile;
namespace fs = std::filesystem;

namespace {

// A read has two layers of result: an error, or success holding an object or nothing. Both a
// failed read and an absent object give false here, so a failure of this check does not tell which
// happened.
bool canRead(const bt::ObjectDb& db, const std::string& hex)
{
    bt::Inflater inflater;
    auto object = db.read_object(krel::test::oid(hex), inflater);
    return object.ok() && object->has_value();
}

} // namespace

TEST(ObjectDb, AlternatesResolveRelativePathsAndSkipComments)
{
    TestRepo origin;
    const std::string head = origin.commit("one", {{"a", "a\n"}});
    TestRepo repo(TestRepo::Kind::Bare);
    const std::string objects = repo.gitDir() + "/objects";
    // The path is made relative to the objects directory, not to its info directory or the git
    // directory, since that is where git starts when it resolves an alternates line.
    const std::string relative = fs::relative(origin.gitDir() + "/objects", objects).string();
    // Neither the comment nor the blank line may count as a directory, or the size below would
    // exceed two.
    writeFile(objects + "/info/alternates", "# a comment\n\n" + relative + "\n");
    auto db = bt::ObjectDb::open(repo.gitDir(), false);
    ASSERT_TRUE(db.ok()) << db.error().text();
    ASSERT_EQ(db->object_dirs().size(), 2u);
    // The relative part is joined as it stands, so its ".." steps stay in the stored path.
    EXPECT_EQ(db->object_dirs()[1], objects + "/" + relative);
    EXPECT_TRUE(canRead(*db, head));
    EXPECT_EQ(repo.git({"cat-file", "-t", head}), "commit\n"); // git agrees
}

TEST(ObjectDb, WorktreeGitDirReadsTheMainStore)
{
    TestRepo repo;
    const std::string head = repo.commit("one", {{"a", "a\n"}});
    krel::test::TempDir dir;
    repo.addWorktree(dir.file("wt"), "feature");
    // A linked worktree's git directory holds no objects; its commondir file leads back to the
    // main one, where the commit is.
    const std::string worktreeGitDir = repo.gitDir() + "/worktrees/wt";
    ASSERT_TRUE(fs::exists(worktreeGitDir + "/commondir"));
    auto db = bt::ObjectDb::open(worktreeGitDir, false);
    ASSERT_TRUE(db.ok()) << db.error().text();
    EXPECT_TRUE(canRead(*db, head));
}

TEST(ObjectDb, AlternatesCycleFails)
{
    TestRepo a(TestRepo::Kind::Bare), b(TestRepo::Kind::Bare);
    // Each store names the other and both exist, so following alternates would not end by itself;
    // open has to give up with an error.
    writeFile(a.gitDir() + "/objects/info/alternates", b.gitDir() + "/objects\n");
    writeFile(b.gitDir() + "/objects/info/alternates", a.gitDir() + "/objects\n");
    auto db = bt::ObjectDb::open(a.gitDir(), false);
    ASSERT_FALSE(db.ok());
    EXPECT_EQ(db.error().text(), "Too deep alternates depth '" + a.gitDir() + "/objects'");
}

TEST(ObjectDb, ShallowList)
{
    TestRepo repo(TestRepo::Kind::Bare);
    const std::string id(40, 'a');
    // Appended, not concatenated: GCC 12 misreads `std::string(n, c) + literal` as an overflow.
    const std::string shallow = repo.gitDir() + "/shallow";
    std::string lines(40, 'B');
    // Three kinds of line: 40 uppercase digits ended by CRLF, a full id with text after it, and 39
    // digits. The first two count and the short one is skipped, which gives a size of 2.
    lines.append("\r\n").append(id).append(" trailing\n").append(39, 'c').append("\n");
    writeFile(shallow, lines);
    auto db = bt::ObjectDb::open(repo.gitDir(), false);
    ASSERT_TRUE(db.ok()) << db.error().text();
    EXPECT_EQ(db->shallow().size(), 2u);
    EXPECT_TRUE(db->shallow().count(krel::test::oid(id)));
    // 39 digits and an "x" make 40 characters, so this line is long enough to be parsed and fails
    // on the "x", where the 39-character line above was only skipped.
    std::string badLine(39, 'a');
    badLine.append("x\n");
    writeFile(shallow, badLine);
    auto bad = bt::ObjectDb::open(repo.gitDir(), false);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().text(), "read 'shallow' file: invalid hex value");
}

TEST(ObjectDb, OtherObjectFormatsAreRefused)
{
    TestRepo repo(TestRepo::Kind::Bare);
    // The objectFormat extension belongs to repository format version 1, so the version is raised
    // before it is set.
    repo.git({"config", "core.repositoryformatversion", "1"});
    repo.git({"config", "extensions.objectFormat", "sha256"});
    auto db = bt::ObjectDb::open(repo.gitDir(), false);
    ASSERT_FALSE(db.ok());
    EXPECT_EQ(db.error().text(), "repository object format 'sha256' is not supported (only sha1)");
}

// git takes any bytes in a value, so a name written in Latin-1 must not keep a repository closed.
TEST(ObjectDb, ConfigValuesInAnyEncodingOpen)
{
    TestRepo repo(TestRepo::Kind::Bare);
    // 0xE9 is "é" in Latin-1, but with nothing after it the byte is not valid UTF-8.
    repo.git({"config", "user.name", "Jos\xE9"});
    repo.git({"config", "core.repositoryformatversion", "1"});
    repo.git({"config", "extensions.objectFormat", "sha1"});
    auto db = bt::ObjectDb::open(repo.gitDir(), false);
    EXPECT_TRUE(db.ok()) << db.error().text();
}

TEST(ObjectDb, PackedCopyWinsOverLooseAndNewestPackFirst)
{
    TestRepo repo;
    const std::string head = repo.commit("one", {{"a", "a\n"}});
    repo.gc();
    repo.commit("two", {{"b", "b\n"}});
    // Without -a, repack puts only the loose objects of the second commit into a new pack and
    // leaves the first pack alone, so there are two.
    repo.git({"repack", "-q"});
    auto db = bt::ObjectDb::open(repo.gitDir(), false);
    ASSERT_TRUE(db.ok());
    ASSERT_EQ(db->packs().size(), 2u);
    const timespec first = db->packs()[0].idx_modified(), second = db->packs()[1].idx_modified();
    // Both packs may be written within one tick of the file clock, so equal times pass too.
    EXPECT_TRUE(first.tv_sec > second.tv_sec || (first.tv_sec == second.tv_sec && first.tv_nsec >= second.tv_nsec));
    EXPECT_TRUE(canRead(*db, head));
}

TEST(ObjectDb, CommitInfoLookups)
{
    TestRepo repo;
    const std::string head = repo.commit("one", {{"a", "a\n"}});
    const std::string tree = repo.revParse("HEAD^{tree}");
    auto db = bt::ObjectDb::open(repo.gitDir(), true);
    ASSERT_TRUE(db.ok());
    BtCommitGraphCache handle = bt_commit_graph_cache_new(repo.gitDir().c_str());
    const auto cache = bt::ffi::commit_info_cache(&handle);
    bt::Inflater inflater;
    auto info = bt::get_commit_info(*db, cache, inflater, krel::test::oid(head));
    ASSERT_TRUE(info.ok());
    // The test writes no commit-graph, and the commit object itself carries no generation number.
    EXPECT_EQ(info->generation, bt::CommitInfo::UnknownGeneration);
    EXPECT_EQ(info->committer_time, std::stoll(repo.git({"log", "-1", "--format=%ct"})));
    // A second lookup comes from the cache: it still answers with the objects gone.
    fs::remove_all(repo.gitDir() + "/objects/" + head.substr(0, 2));
    EXPECT_TRUE(bt::get_commit_info(*db, cache, inflater, krel::test::oid(head)).ok());

    // The tree exists but has the wrong kind, while the id of ones below does not exist; the two
    // cases must give different texts.
    auto notCommit = bt::get_commit_info(*db, cache, inflater, krel::test::oid(tree));
    ASSERT_FALSE(notCommit.ok());
    EXPECT_EQ(notCommit.error().text(), "get commit " + tree + ": not a commit object");
    const std::string missing(40, '1');
    EXPECT_EQ(bt::get_commit_info(*db, cache, inflater, krel::test::oid(missing)).error().text(), "find commit " + missing);
    // The same two ids that fail above give a time of 0 here, in a result that is not an error.
    EXPECT_EQ(*bt::get_committer_time(*db, cache, inflater, krel::test::oid(tree)), 0);
    EXPECT_EQ(*bt::get_committer_time(*db, cache, inflater, krel::test::oid(missing)), 0);

    bt_commit_graph_cache_free(&handle);
    // The cache was obtained before its handle was freed. Even for an id it answered earlier it
    // now reports cancellation.
    auto released = bt::get_commit_info(*db, cache, inflater, krel::test::oid(head));
    ASSERT_FALSE(released.ok());
    EXPECT_TRUE(released.error().is_canceled());
}

TEST(ObjectDb, CancellationToken)
{
    BtCancellationToken token = bt_cancellation_token_new();
    EXPECT_FALSE(bt::ffi::is_canceled(&token));
    bt_cancellation_token_cancel(&token);
    // A second cancel must change nothing: the token stays canceled and is still freed once.
    bt_cancellation_token_cancel(&token);
    EXPECT_TRUE(bt::ffi::is_canceled(&token));
    bt_cancellation_token_free(&token);
}

TEST(ObjectDb, PeelTag)
{
    TestRepo repo;
    const std::string head = repo.commit("one", {{"a", "a\n"}});
    repo.annotatedTag("v1", "one");
    // Tags the tag object v1, not its commit, so peeling has to follow two links. HEAD needs none
    // and must come back unchanged.
    repo.git({"tag", "-a", "-m", "again", "v1-again", "v1"});
    auto db = bt::ObjectDb::open(repo.gitDir(), false);
    ASSERT_TRUE(db.ok());
    bt::Inflater inflater;
    for (const char* name : {"HEAD", "v1", "v1-again"})
        EXPECT_EQ(bt::format_oid_hex(*bt::peel_tag(*db, inflater, krel::test::oid(repo.revParse(name)))), head) << name;
    const std::string missing(40, '2');
    EXPECT_EQ(bt::peel_tag(*db, inflater, krel::test::oid(missing)).error().text(), "find object " + missing);
    // With --literally git stores a tag whose type it does not know, which it would otherwise
    // refuse. The first 40 characters are the id, without the newline.
    const std::string odd = repo.git({"hash-object", "-w", "--literally", "-t", "tag", "--stdin"},
                                     "object " + head + "\ntype thing\ntag x\n").substr(0, 40);
    EXPECT_EQ(bt::peel_tag(*db, inflater, krel::test::oid(odd)).error().text(),
              "parse tag " + odd + ": parse object kind in 'thing': parse object type in 'thing'");
}
