#include "core/walk/HistoryRepo.h"
#include "core/LastError.h"

#include "utils/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using krel::test::lastError;

using namespace krel::test;

namespace {

struct ListedReferences {
    BtResult status{};
    std::vector<std::string> lines; // "name oid tag_oid"
    uint64_t hash = 0;
    std::string error;
};

ListedReferences listRefs(TestRepo& repo, bool excludeTags = false)
{
    BtReferences out{};
    ListedReferences l;
    l.status = bt_get_references(repo.gitDir().c_str(), excludeTags, &out);
    if (l.status.rawValue != BT_OK) {
        l.error = lastError();
        return l;
    }
    for (uint64_t i = 0; i < out.count; ++i) {
        const BtReference& r = out.references[i];
        const std::string tag = hexOf(r.tag_oid) == std::string(40, '0') ? "" : hexOf(r.tag_oid);
        l.lines.push_back(std::string(r.name) + " " + hexOf(r.oid) + " " + tag);
    }
    l.hash = out.hash;
    bt_free_references(&out);
    return l;
}

// What git lists: tags peeled to the end of their chain, and the tag object itself beside it.
std::vector<std::string> gitRefs(TestRepo& repo, const std::vector<std::string>& patterns = {})
{
    std::vector<std::string> args{"for-each-ref", "--format=%(refname) %(objectname) %(objecttype)"};
    args.insert(args.end(), patterns.begin(), patterns.end());
    std::vector<std::string> out;
    for (const auto& line : repo.lines(args)) {
        const size_t space = line.find(' ');
        const std::string name = line.substr(0, space), id = line.substr(space + 1, 40);
        if (line.ends_with(" tag"))
            out.push_back(name + " " + repo.revParse(name + "^{}") + " " + id);
        else
            out.push_back(name + " " + id + " ");
    }
    return out;
}

// A fast-import stream of `commits` commits on the branch `prefix`, each with a lightweight tag "<prefix>l<n>"
// and every third with an annotated one "<prefix>a<n>": git writes them into a pack of their own.
std::string taggedHistory(const std::string& prefix, int commits)
{
    std::string stream;
    for (int n = 0; n < commits; ++n) {
        const std::string text = prefix + std::to_string(n);
        stream += "commit refs/heads/" + prefix + "\nmark :" + std::to_string(n + 1) + "\ncommitter C <c@krel.invalid> " +
                  std::to_string(1700000000 + n) + " +0000\ndata " + std::to_string(text.size()) + "\n" + text +
                  "\nM 644 inline f\ndata " + std::to_string(text.size()) + "\n" + text + "\n";
        stream += "reset refs/tags/" + prefix + "l" + std::to_string(n) + "\nfrom :" + std::to_string(n + 1) + "\n";
        if (n % 3 == 0)
            stream += "tag " + prefix + "a" + std::to_string(n) + "\nfrom :" + std::to_string(n + 1) +
                      "\ntagger C <c@krel.invalid> 1700000000 +0000\ndata 1\nt\n";
    }
    return stream;
}

} // namespace

TEST(References, LooseAndPackedEqualGit)
{
    TestRepo repo = makeHistoryRepo(); // mixed: packed refs, loose refs, one branch in both
    const ListedReferences mixed = listRefs(repo);
    ASSERT_EQ(mixed.status.rawValue, BT_OK) << mixed.error;
    EXPECT_EQ(mixed.lines, gitRefs(repo));

    repo.git({"pack-refs", "--all"});
    const ListedReferences packed = listRefs(repo);
    EXPECT_EQ(packed.lines, gitRefs(repo));
    EXPECT_EQ(packed.hash, mixed.hash); // the same references, wherever they are stored

    const ListedReferences noTags = listRefs(repo, true);
    EXPECT_EQ(noTags.lines, gitRefs(repo, {"refs/heads", "refs/remotes", "refs/stash"}));
}

// Peeling answers from the commit graph and from what earlier listings peeled; a tag moved to
// another object must still be peeled afresh.
TEST(References, RepeatedListingsWithCommitGraphEqualGit)
{
    TestRepo repo = makeHistoryRepo();
    repo.writeCommitGraph();
    EXPECT_EQ(listRefs(repo).lines, gitRefs(repo));
    EXPECT_EQ(listRefs(repo).lines, gitRefs(repo));
    repo.git({"tag", "-f", "-a", "loose-annotated", "-m", "moved", "HEAD~2"});
    repo.git({"tag", "-f", "loose-light", "v1.0"});
    const ListedReferences moved = listRefs(repo);
    ASSERT_EQ(moved.status.rawValue, BT_OK) << moved.error;
    EXPECT_EQ(moved.lines, gitRefs(repo));
}

// Tags are followed a batch at a time in the order their objects lie in the packs: batches that
// span two packs, loose objects and objects that are no commits must all peel as git peels them,
// and a tag naming a missing object fails the reading in its own name.
TEST(References, TagsAcrossPacksAndLooseObjectsEqualGit)
{
    TestRepo repo;
    repo.git({"fast-import", "--quiet"}, taggedHistory("p", 150));
    repo.git({"fast-import", "--quiet"}, taggedHistory("q", 150));
    ASSERT_EQ(repo.lines({"count-objects", "-v"}).at(3), "packs: 2");
    repo.git({"tag", "-a", "-m", "a tag of a packed tag", "nested", "pa3"});
    repo.tag("tree", "p^{tree}");
    repo.tag("blob", "q:f");
    repo.annotatedTag("tree-annotated", "a tag of a tree", "q^{tree}");
    repo.commit("loose");
    repo.tag("loose-light");
    repo.annotatedTag("loose-annotated", "loose");
    for (bool withGraph : {false, true}) {
        if (withGraph)
            repo.writeCommitGraph();
        const ListedReferences listed = listRefs(repo);
        ASSERT_EQ(listed.status.rawValue, BT_OK) << listed.error;
        EXPECT_EQ(listed.lines, gitRefs(repo)) << "with graph: " << withGraph;
    }

    const std::string missing(40, '3');
    writeFile(repo.gitDir() + "/refs/tags/pz-missing", missing + "\n");
    const ListedReferences broken = listRefs(repo);
    EXPECT_EQ(broken.status.rawValue, BT_FAILED);
    EXPECT_EQ(broken.error, "read references from '" + repo.gitDir() + "': find tag target for 'refs/tags/pz-missing': find object " + missing);
}

TEST(References, SkippedFilesAndFingerprint)
{
    TestRepo repo;
    const std::string head = repo.commit("one");
    const ListedReferences before = listRefs(repo);
    writeFile(repo.gitDir() + "/refs/heads/topic.lock", head + "\n");
    writeFile(repo.gitDir() + "/refs/heads/.hidden", head + "\n");
    writeFile(repo.gitDir() + "/refs/heads/x", "ref: refs/heads/main\n");
    writeFile(repo.gitDir() + "/refs/tagsmith", head + "\n");
    // Files a hostile clone may hold, read at all they would block or never end.
    const std::string heads = repo.gitDir() + "/refs/heads/";
    ASSERT_EQ(::mkfifo((heads + "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (heads + "zero").c_str()), 0);
    writeFile(heads + "huge", head + "\n");
    ASSERT_EQ(::truncate((heads + "huge").c_str(), off_t(bt::LooseRefFile.limit + 1)), 0);
    ListedReferences after = listRefs(repo);
    ASSERT_EQ(after.status.rawValue, BT_OK) << after.error;
    EXPECT_EQ(after.lines, (std::vector<std::string>{"refs/heads/main " + head + " ", "refs/tagsmith " + head + " "}));
    EXPECT_NE(after.hash, before.hash);
    EXPECT_EQ(listRefs(repo, true).hash, before.hash); // refs/tagsmith is dropped with the tags
    EXPECT_EQ(listRefs(repo).hash, after.hash);

    writeFile(repo.gitDir() + "/refs/heads/broken", head.substr(1) + "\n");
    after = listRefs(repo);
    EXPECT_EQ(after.status.rawValue, BT_FAILED);
    EXPECT_EQ(after.error, "read references from '" + repo.gitDir() + "': read loose refs: parse oid in '" +
                               repo.gitDir() + "/refs/heads/broken': OID length must be 40");
}

// git reads a packed entry only when no loose file of that name exists; one that names a missing
// object must not break the listing when a loose file shadows it.
TEST(References, APackedTagShadowedByALooseOneIsNotRead)
{
    TestRepo repo;
    const std::string head = repo.commit("one");
    repo.tag("v1");
    writeFile(repo.gitDir() + "/packed-refs", std::string(40, 'e') + " refs/tags/v1\n");
    const ListedReferences listed = listRefs(repo);
    ASSERT_EQ(listed.status.rawValue, BT_OK) << listed.error;
    EXPECT_EQ(listed.lines, gitRefs(repo));
    EXPECT_EQ(listed.lines, (std::vector<std::string>{"refs/heads/main " + head + " ", "refs/tags/v1 " + head + " "}));
}

TEST(References, PackedFileRules)
{
    TestRepo repo;
    const std::string head = repo.commit("one");
    repo.annotatedTag("v1", "tag");
    const std::string tagObject = repo.revParse("v1");
    repo.git({"pack-refs", "--all"});
    const std::string packed = repo.gitDir() + "/packed-refs";
    struct Case {
        std::string content;
        std::vector<std::string> expected;
    } cases[] = {
        // No header, CR LF lines: nothing says the tag is peeled, so it is peeled from its object, as git does.
        {head + " refs/heads/main\r\n" + tagObject + " refs/tags/v1\r\n",
         {"refs/heads/main " + head + " ", "refs/tags/v1 " + head + " " + tagObject}},
        {"# pack-refs with: peeled fully-peeled sorted \n" + head + " refs/heads/main\n" + tagObject +
             " refs/tags/v1\n^" + head + "\nnot an id line that is long enough to be read\n",
         {"refs/heads/main " + head + " ", "refs/tags/v1 " + head + " " + tagObject}},
        // Without "fully-peeled" the file is read all the same.
        {"# pack-refs with: sorted \n" + head + " refs/heads/main\n" + tagObject + " refs/tags/v1\n",
         {"refs/heads/main " + head + " ", "refs/tags/v1 " + head + " " + tagObject}},
        // "peeled" vouches for the tags: one without a peel line is taken as it stands.
        {"# pack-refs with: peeled sorted \n" + head + " refs/tags/light\n",
         {"refs/tags/light " + head + " "}},
    };
    repo.remove(".git/refs/heads/main");
    std::filesystem::remove_all(repo.gitDir() + "/refs/tags");
    for (const auto& c : cases) {
        writeFile(packed, c.content);
        const ListedReferences l = listRefs(repo);
        ASSERT_EQ(l.status.rawValue, BT_OK) << l.error;
        EXPECT_EQ(l.lines, c.expected) << c.content;
    }
}

TEST(Head, SymbolicDetachedUnbornAndBroken)
{
    TestRepo repo;
    repo.commit("one");
    const std::string gitDir = repo.gitDir();
    auto read = [&](BtHead& out) { return bt_get_head(gitDir.c_str(), &out).rawValue; };
    BtHead out{};
    ASSERT_EQ(read(out), BT_OK);
    EXPECT_EQ(std::string(out.name), repo.lines({"symbolic-ref", "HEAD"}).at(0));
    EXPECT_EQ(hexOf(out.oid), std::string(40, '0'));
    bt_free_head(&out);

    repo.checkout("--detach");
    ASSERT_EQ(read(out), BT_OK);
    EXPECT_EQ(out.name, nullptr);
    EXPECT_EQ(hexOf(out.oid), repo.revParse("HEAD"));

    repo.git({"checkout", "-q", "--orphan", "Unborn"});
    ASSERT_EQ(read(out), BT_OK);
    EXPECT_EQ(std::string(out.name), "refs/heads/Unborn");
    bt_free_head(&out);

    writeFile(gitDir + "/HEAD", "garbage\n");
    EXPECT_EQ(read(out), BT_FAILED);
    EXPECT_EQ(lastError(), "read head in '" + gitDir + "': parse ref 'garbage'");
}
