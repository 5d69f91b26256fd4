/*
 * Checks how git::lfs::cachedObject reads an LFS object straight from the local store by its id.
 * The tests plant files at the paths storePath builds, then ask for them through a module. An id
 * that is well formed but not stored has to end as notFound, while a malformed id has to end as
 * parseError.
 */
#include "Git/Commands/Lfs/Lfs.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

using namespace krel::test;

namespace {

const std::string objectId(64, 'a');

// Fans out by the first four characters: an id of 64 times 'a' lies at lfs/objects/aa/aa/aaaa….
std::string storePath(const std::string& gitDir, const std::string& id)
{
    return gitDir + "/lfs/objects/" + id.substr(0, 2) + "/" + id.substr(2, 2) + "/" + id;
}

} // namespace

TEST(CachedLfsObjects, StoredObjectsAlsoFromALinkedWorktree)
{
    TestRepo repo;
    repo.commit("one");
    TempDir outside;
    repo.addWorktree(outside.file("wt"), "wt");
    TestRepo worktree = TestRepo::at(outside.file("wt"));
    const std::string emptyId(64, 'e');
    // The explicit length 9 keeps the NUL byte and "data" after it; a plain literal would end at
    // the NUL. The store belongs to the main repository's git directory, also when the worktree
    // asks.
    writeFile(storePath(repo.gitDir(), objectId), std::string("\x89PNG\0data", 9));
    // A stored object of zero bytes is a hit with empty content, not a missing one.
    writeFile(storePath(repo.gitDir(), emptyId), "");
    for (TestRepo* where : {&repo, &worktree}) {
        const auto module = moduleOf(*where);
        const auto bytes = git::lfs::cachedObject(*module, qs(objectId));
        ASSERT_TRUE(bytes.ok()) << bytes.error().description().toStdString();
        EXPECT_EQ(bytes.value(), QByteArray("\x89PNG\0data", 9));
        const auto empty = git::lfs::cachedObject(*module, qs(emptyId));
        ASSERT_TRUE(empty.ok());
        EXPECT_TRUE(empty.value().isEmpty());
        const auto missing = git::lfs::cachedObject(*module, QString(64, u'b'));
        ASSERT_FALSE(missing.ok());
        EXPECT_EQ(missing.error().kind, krel::ResultError::Kind::notFound);
    }
}

TEST(CachedLfsObjects, IdsThatAreNoSha256AreRefused)
{
    TestRepo repo;
    repo.commit("one");
    // Taken as a path, this id leads from the store to the work tree's "secret" file.
    writeFile(storePath(repo.gitDir(), objectId), "object");
    repo.write("secret", "secret\n");
    // Put through storePath this gives lfs/objects/..//./../../secret, and the three ".." after
    // "objects" climb to the work tree.
    const std::string crafted = "../../secret";
    for (const std::string& id : {crafted, std::string(64, 'A'), std::string(63, 'a'), std::string(65, 'a'),
                                  std::string("abcd"), objectId.substr(0, 60) + "/../"}) {
        // The last id has the right length, 60 + 4 = 64, so a check of the length alone would let
        // it through.
        const auto result = git::lfs::cachedObject(*moduleOf(repo), qs(id));
        ASSERT_FALSE(result.ok()) << id;
        EXPECT_EQ(result.error().kind, krel::ResultError::Kind::parseError) << id;
    }
}
