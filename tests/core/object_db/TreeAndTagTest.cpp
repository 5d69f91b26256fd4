/*
 * Exercises the C calls that list a tree and read a tag, with git's own printing as the main
 * reference. Trees and tags that git would not normally create are written raw, and their ids are
 * passed to the calls. Results come back in structs filled by the call, which the tests release
 * after each success; failures are told by a result code and a separate last-error text.
 */
#include "OdbFixtures.h"
#include "core/walk/HistoryRepo.h"
#include "core/LastError.h"

#include "bt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

using krel::test::lastError;

using krel::test::TestRepo;
using krel::test::btOid;

namespace {

// The listing in `git ls-tree` form: "<mode> <type> <id>\t<name>".
std::string listing(TestRepo& repo, const std::string& id)
{
    // An empty tree and a failed call both return an empty string; the check on the result code is
    // what tells them apart. The items are released only after a successful call, once their names
    // have been copied into the text.
    BtTreeItems items{};
    const BtOid target = btOid(id);
    const BtResult rc = bt_get_tree_items(repo.gitDir().c_str(), &target, &items);
    EXPECT_EQ(rc.rawValue, 0u) << lastError();
    if (rc.rawValue != 0)
        return {};
    std::string out;
    for (uint64_t i = 0; i < items.count; ++i) {
        const BtTreeItem& item = items.items[i];
        char mode[8];
        // Six octal digits with a leading zero, so a directory's 40000 prints as 040000, the way
        // ls-tree shows it. The buffer holds these digits and the terminator.
        std::snprintf(mode, sizeof mode, "%06o", unsigned(item.mode));
        // The type comes from the mode alone: 0160000 is a submodule commit, and symlinks
        // (0120000) count as blobs like files do.
        const char* type = item.mode == 040000 ? "tree" : item.mode == 0160000 ? "commit" : "blob";
        out += std::string(mode) + " " + type + " " + bt::format_oid_hex(bt::oid_from_bt(item.oid)) + "\t" + item.name + "\n";
    }
    bt_free_tree_items(&items);
    return out;
}

std::string rawObject(const std::string& type, const std::string& content, TestRepo& repo)
{
    // With --literally git skips its format checks, so the tests can store malformed trees and
    // tags. The cut at 40 drops the newline after the id.
    auto out = repo.git({"hash-object", "-w", "--literally", "-t", type, "--stdin"}, content);
    return out.substr(0, 40);
}

// Tree entries hold ids as 20 raw bytes, not as hex. Each pair of digits becomes one byte, so "4b"
// turns into 75.
std::string rawId(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i < 40; i += 2)
        out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

} // namespace

TEST(TreeItems, EveryTreeEqualsLsTree)
{
    TestRepo sub;
    sub.commit("sub", {{"s", "s\n"}});
    TestRepo repo;
    repo.commit("one", {{"a", "a\n"}, {"dir/b", "b\n"}, {"dir/deeper/c", "c\n"}, {"x y", "space\n"}});
    // Mode 160000 records a commit of another repository. That commit does not exist in this one,
    // so the listing must not try to read what the entry points to.
    repo.git({"update-index", "--add", "--cacheinfo", "160000," + sub.revParse("HEAD") + ",module"});
    // A symlink is a blob whose content is the target path, here "a".
    repo.git({"update-index", "--add", "--cacheinfo", "120000," + rawObject("blob", "a", repo) + ",link"});
    repo.git({"update-index", "--add", "--chmod=+x", "a"});
    repo.git({"commit", "-q", "-m", "more"});
    for (const std::string& line : repo.lines({"rev-list", "--all", "--objects"})) {
        // For trees and blobs rev-list prints a path after the id, so only the first 40 characters
        // are used.
        const std::string id = line.substr(0, 40);
        if (repo.git({"cat-file", "-t", id}) != "tree\n")
            continue;
        EXPECT_EQ(listing(repo, id), repo.git({"ls-tree", id})) << line;
    }
    // A commit lists its root tree.
    EXPECT_EQ(listing(repo, repo.revParse("HEAD")), repo.git({"ls-tree", "HEAD"}));
    // With no input, mktree writes the empty tree: a successful call with no items.
    EXPECT_EQ(listing(repo, repo.git({"mktree"}, "").substr(0, 40)), "");
}

TEST(TreeItems, OldModesAreNormalisedLikeGit)
{
    TestRepo repo;
    const std::string blob = rawObject("blob", "x\n", repo);
    // An entry is the mode, a space, the name, a zero byte and the raw id. The zero is added as a
    // char, because a string literal converted to std::string would end at it.
    const std::string tree = rawObject("tree", std::string("100644 f") + '\0' + rawId(blob), repo);
    // Modes git no longer writes: a padded 040000 and group-writable files. git lists 100664 as
    // 100644 and 100775 as 100755, since only the owner's execute bit counts.
    const std::string odd = rawObject("tree", std::string("040000 d") + '\0' + rawId(tree) + "100664 g" + '\0' +
                                                  rawId(blob) + "100775 h" + '\0' + rawId(blob),
                                      repo);
    EXPECT_EQ(listing(repo, odd), repo.git({"ls-tree", odd}));
}

TEST(TreeItems, Errors)
{
    TestRepo repo;
    const std::string commit = repo.commit("one", {{"a", "a\n"}});
    const std::string blob = repo.revParse("HEAD:a");
    const std::string missing(40, 'e');
    // The 9 is not an octal digit, so the mode cannot be parsed.
    const std::string badMode = rawObject("tree", std::string("100694 a") + '\0' + rawId(blob), repo);
    // Ends within the name, with neither the zero byte nor an id after it.
    const std::string truncated = rawObject("tree", "100644 name", repo);
    const std::string onTruncated = rawObject(
        "commit", "tree " + truncated + "\nauthor A <a@b> 0 +0000\ncommitter A <a@b> 0 +0000\n\nm\n", repo);
    const struct {
        std::string id;
        std::string error;
    } cases[] = {
        {blob, "get tree " + blob + ": Invalid object kind " + blob + " blob"},
        {missing, "get tree " + missing + ": find obj " + missing},
        // Entry errors name the tree, also when a commit led to it.
        {badMode, "read tree " + badMode + ": parse entry kind in line\n"},
        {truncated, "read tree " + truncated + ": advance \\0"},
        {onTruncated, "read tree " + truncated + ": advance \\0"},
    };
    for (const auto& c : cases) {
        BtTreeItems items{};
        const BtOid id = btOid(c.id);
        EXPECT_EQ(bt_get_tree_items(repo.gitDir().c_str(), &id, &items).rawValue, 1u);
        // Only the start of the message is compared, as far as the expected text goes; what
        // follows it may differ.
        EXPECT_EQ(lastError().substr(0, c.error.size()), c.error);
    }
    BtTreeItems items{};
    const BtOid id = btOid(commit);
    // Opening fails before the id matters, so the error names the path and not the tree.
    EXPECT_EQ(bt_get_tree_items("/nonexistent", &id, &items).rawValue, 1u);
    EXPECT_EQ(lastError(), "open object db at '/nonexistent': open '/nonexistent/objects'. Path does not exist");
}

namespace {

// The message is what follows the blank line of the stored tag; the expected text is what the call
// should return for it.
struct TagCase {
    std::string name;
    std::string message;
    std::string expected;
};

} // namespace

TEST(Tag, EqualsCatFile)
{
    TestRepo repo;
    const std::string head = repo.commit("one", {{"a", "a\n"}});
    const std::string signature =
        "-----BEGIN PGP SIGNATURE-----\n\niQEz\n-----END PGP SIGNATURE-----\n";
    // A signature is cut from the last begin marker that starts a line, and one final newline goes
    // too. "Release\n\n" therefore keeps one newline, and "two-begins" keeps its first marker as
    // text. A marker in the middle of a line cuts nothing. With mixed kinds the later PGP block
    // goes and the SSH line before it stays.
    const TagCase cases[] = {
        {"plain", "Release\n", "Release"},
        {"two-newlines", "Release\n\n", "Release\n"},
        {"signed", "Signed release\n" + signature, "Signed release"},
        {"two-begins", "a\n-----BEGIN PGP SIGNATURE-----\nb\n" + signature, "a\n-----BEGIN PGP SIGNATURE-----\nb"},
        {"marker-only", "x -----BEGIN PGP SIGNATURE----- y\n", "x -----BEGIN PGP SIGNATURE----- y"},
        {"ssh-signed", "SSH release\n-----BEGIN SSH SIGNATURE-----\nU1NIU0lH\n-----END SSH SIGNATURE-----\n",
         "SSH release"},
        {"x509-signed", "X.509 release\n-----BEGIN SIGNED MESSAGE-----\nMIAG\n-----END SIGNED MESSAGE-----\n",
         "X.509 release"},
        {"mixed-markers", "a\n-----BEGIN SSH SIGNATURE-----\n" + signature, "a\n-----BEGIN SSH SIGNATURE-----"},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = "object " + head + "\ntype commit\ntag " + c.name +
                                 "\ntagger Tag Ger <tg@example.com> 1700000000 +0130\n\n" + c.message;
        const std::string id = rawObject("tag", text, repo);
        // Confirms that git stored the bytes as given, so a later mismatch comes from reading the
        // tag.
        ASSERT_EQ(repo.git({"cat-file", "-p", id}), text);
        BtTag tag{};
        const BtOid oid = btOid(id);
        ASSERT_EQ(bt_get_tag(repo.gitDir().c_str(), &oid, &tag).rawValue, 0u) << lastError();
        EXPECT_EQ(bt::format_oid_hex(bt::oid_from_bt(tag.oid)), head);
        EXPECT_STREQ(tag.name, c.name.c_str());
        EXPECT_STREQ(tag.tagger_name, "Tag Ger");
        EXPECT_STREQ(tag.tagger_email, "tg@example.com");
        // The seconds are already UTC; the +0130 zone must not shift them.
        EXPECT_EQ(tag.tagger_time, 1700000000);
        EXPECT_EQ(std::string(tag.message), c.expected);
        bt_free_tag(&tag);
    }
}

TEST(Tag, TaggerNameLosesOnlyTheBlankBeforeTheAddress)
{
    TestRepo repo;
    const std::string head = repo.commit("one", {{"a", "a\n"}});
    struct Case {
        const char* identity;
        const char* name;
        bool gitAgrees; // git names no tagger without the blank
    };
    // Exactly one blank before "<" is dropped: two blanks leave "Ann ", and an identity without a
    // name gives an empty string. With no blank at all the name must not lose its last byte, which
    // for "é" would split a two-byte character.
    const Case cases[] = {
        {"Jos\xc3\xa9 <j@example.com>", "Jos\xc3\xa9", true},
        {"\xe5\xbc\xa0\xe4\xbc\x9f <z@example.com>", "\xe5\xbc\xa0\xe4\xbc\x9f", true},
        {"Ann  <a@example.com>", "Ann ", true},
        {"<n@example.com>", "", true},
        {"Jos\xc3\xa9<j@example.com>", "Jos\xc3\xa9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identity);
        const std::string id = rawObject("tag", "object " + head + "\ntype commit\ntag t\ntagger " + c.identity +
                                                    " 1700000000 +0000\n\nm\n", repo);
        BtTag tag{};
        const BtOid oid = btOid(id);
        ASSERT_EQ(bt_get_tag(repo.gitDir().c_str(), &oid, &tag).rawValue, 0u) << lastError();
        EXPECT_STREQ(tag.tagger_name, c.name);
        if (c.gitAgrees) {
            // for-each-ref reads tags through refs, so the same ref is moved to each case's tag in
            // turn.
            repo.git({"update-ref", "refs/tags/t", id});
            EXPECT_EQ(repo.git({"for-each-ref", "--format=%(taggername)", "refs/tags/t"}), std::string(c.name) + "\n");
        }
        bt_free_tag(&tag);
    }
}

TEST(Tag, AnnotatedAndTagOfTagFromGit)
{
    TestRepo repo;
    const std::string head = repo.commit("one", {{"a", "a\n"}});
    repo.annotatedTag("v1", "first release");
    repo.git({"tag", "-a", "-m", "tag of a tag", "v1-again", "v1"});
    for (const std::string& name : {std::string("v1"), std::string("v1-again")}) {
        const std::string id = repo.revParse("refs/tags/" + name);
        const std::string printed = repo.git({"cat-file", "-p", id});
        BtTag tag{};
        const BtOid oid = btOid(id);
        ASSERT_EQ(bt_get_tag(repo.gitDir().c_str(), &oid, &tag).rawValue, 0u) << lastError();
        // "object " and 40 digits make 47 characters. For v1-again this is the id of the tag v1,
        // so the call reports the direct target and does not peel further.
        EXPECT_EQ("object " + bt::format_oid_hex(bt::oid_from_bt(tag.oid)), printed.substr(0, 47));
        EXPECT_NE(printed.find("\ntag " + std::string(tag.name) + "\n"), std::string::npos);
        EXPECT_NE(printed.find("\ntagger " + std::string(tag.tagger_name) + " <" + tag.tagger_email + "> " +
                               std::to_string(tag.tagger_time) + " "),
                  std::string::npos);
        // The message starts after the first blank line. git ends it with a newline that the call
        // drops, so one is added back.
        EXPECT_EQ(printed.substr(printed.find("\n\n") + 2), std::string(tag.message) + "\n");
        bt_free_tag(&tag);
    }
    // Confirms with git that the outer tag leads to the commit in the end.
    EXPECT_EQ(repo.revParse("v1-again^{tag}^{}"), head);
}

TEST(Tag, MissingIsNotFoundAndOtherKindsFail)
{
    TestRepo repo;
    const std::string head = repo.commit("one", {{"a", "a\n"}});
    BtTag tag{};
    const BtOid missing = btOid(std::string(40, 'a'));
    // A missing object has its own code, 3, and leaves the error text empty; code 1 marks a real
    // failure that comes with a text.
    EXPECT_EQ(bt_get_tag(repo.gitDir().c_str(), &missing, &tag).rawValue, 3u);
    EXPECT_EQ(lastError(), "");
    const BtOid commit = btOid(head);
    EXPECT_EQ(bt_get_tag(repo.gitDir().c_str(), &commit, &tag).rawValue, 1u);
    EXPECT_EQ(lastError(), "'" + head + "' is not a tag");
    // Starts with the type line, so the object header that should come first is absent. The error
    // quotes the line found there, followed by a caret.
    const std::string broken = rawObject("tag", "type commit\ntag x\n", repo);
    const BtOid brokenId = btOid(broken);
    EXPECT_EQ(bt_get_tag(repo.gitDir().c_str(), &brokenId, &tag).rawValue, 1u);
    const std::string expected = "parse tag " + broken + ": Cannot find target object header for tag:\ntype commit\n^";
    EXPECT_EQ(lastError(), expected);
}
