/*
 * Checks what is read from submodules: which recorded commits no remote branch has, which commit a
 * parent records, and how two submodule commits differ. The shared fixture builds one library and
 * a parent that holds it twice. Each test then commits inside the "top" submodule and compares the
 * answers with the ids it got back. Such a commit concerns the parent only once its path is added
 * and committed there.
 */
#include "Git/Commands/Repository/Repository.h"
#include "Git/Commands/Submodules/SubmoduleDiff.h"
#include "Git/Commands/Submodules/UnpushedSubmodules.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace {

// A parent with the submodules "top" and "libs/core lib" of one library repository.
struct SubmoduleParent {
    TestRepo library;
    TestRepo parent;
    std::string libraryFirst;

    // The library has just one commit when the submodules are added, so both start out recorded at
    // libraryFirst.
    SubmoduleParent()
    {
        libraryFirst = library.commit("library", {{"lib.txt", "lib\n"}});
        parent.commit("parent", {{"p.txt", "p\n"}});
        parent.addSubmodule(library.path(), "top");
        parent.addSubmodule(library.path(), "libs/core lib");
        parent.commit("add submodules");
    }
    // Opens the submodule's own work tree inside the parent. Commits made through it do not reach
    // the library repository.
    TestRepo top() { return TestRepo::at(parent.file("top")); }
    Sha head() { return *Sha::fromString(qs(parent.revParse("HEAD"))); }
};

// The text must be a complete object id, because the parsed result is dereferenced without a
// check.
Sha shaFromText(const std::string& text) { return *Sha::fromString(qs(text)); }

} // namespace

TEST(SubmoduleQueries, UnpushedSubmodulesAreThoseOnNoRemoteBranch)
{
    SubmoduleParent fixture;
    const auto module = moduleOf(fixture.parent);
    // The last path is no submodule and must be passed over without failing the call. The space in
    // the second would break any splitting at blanks.
    const QStringList paths{"top", "libs/core lib", "not a submodule"};
    auto unpushed = git::submodules::unpushed(*module, fixture.head(), paths);
    ASSERT_TRUE(unpushed.ok());
    EXPECT_TRUE(unpushed.value().isEmpty());

    const auto recorded = git::submodules::submoduleCommit(*module, fixture.head(), "libs/core lib");
    ASSERT_TRUE(recorded.ok());
    EXPECT_EQ(recorded.value(), shaFromText(fixture.libraryFirst));

    // Three steps are needed: the new commit exists only locally, "add" puts it in the parent's
    // index, and the parent's commit makes head() name it. Without the last two the query would
    // still see the old, pushed commit.
    fixture.top().commit("local only", {{"lib.txt", "changed\n"}});
    fixture.parent.git({"add", "top"});
    fixture.parent.commit("move top");
    unpushed = git::submodules::unpushed(*module, fixture.head(), paths);
    ASSERT_TRUE(unpushed.ok());
    EXPECT_EQ(unpushed.value(), QStringList{"top"});

    // This is the beginning of the real path "libs/core lib"; a lookup by prefix would wrongly
    // find it.
    const auto missing = git::submodules::submoduleCommit(*module, fixture.head(), "libs/core");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, krel::ResultError::Kind::notFound);
}

TEST(SubmoduleQueries, SubmoduleDiffReadsTheSubmodule)
{
    SubmoduleParent fixture;
    TestRepo top = fixture.top();
    const Sha old = shaFromText(fixture.libraryFirst);
    // History in the submodule is now library, second, third. From old to next that is 2 ahead and
    // 0 behind, with three revisions in the storage as old itself is counted.
    top.commit("second", {{"lib.txt", "two\n"}});
    const Sha next = shaFromText(top.commit("third", {{"lib.txt", "three\n"}}));
    top.write("lib.txt", "uncommitted\n");
    top.write("untracked.txt", "u\n");
    // The submodule's folder is opened, not the parent, since both commits live in the submodule's
    // history.
    const auto opened = git::repository::open(qs(fixture.parent.file("top")));
    ASSERT_TRUE(opened.ok());
    const ChangedFile entry(std::nullopt, "top", ChangedFile::Status::modified, ChangedFile::Status::none, true);

    const auto diff = git::submodules::diff(opened.value(), old, next, true, entry);
    ASSERT_TRUE(diff.ok()) << diff.error().description().toStdString();
    const auto& content = diff.value();
    ASSERT_TRUE(content.srcRevision && content.dstRevision);
    EXPECT_EQ(content.srcRevision->header().message, "library");
    EXPECT_EQ(content.dstRevision->header().message, "third");
    EXPECT_EQ(content.srcSha, old);
    EXPECT_EQ(content.dstSha, next);
    EXPECT_EQ(std::make_pair(content.behind, content.ahead), std::make_pair(0, 2));
    EXPECT_EQ(content.revisionStorage->count(), 3u);
    EXPECT_EQ(content.references->headSha(), next);
    EXPECT_FALSE(content.references->activeBranch());
    ASSERT_EQ(content.remotes.size(), 1);
    EXPECT_EQ(content.remotes[0].name(), "origin");
    // Untracked files are uncommitted too.
    EXPECT_EQ(content.changedFilePaths, (QStringList{"lib.txt", "untracked.txt"}));
    EXPECT_EQ(content.untrackedFilePaths, QStringList{"untracked.txt"});
    EXPECT_EQ(content.changedFile->path(), "top");

    // Swapping the commits turns 0 behind and 2 ahead into 2 and 0. With false the uncommitted
    // files are not listed, although they are still in the work tree.
    const auto withoutChanges = git::submodules::diff(opened.value(), next, old, false, entry);
    ASSERT_TRUE(withoutChanges.ok());
    EXPECT_TRUE(withoutChanges.value().changedFilePaths.isEmpty());
    EXPECT_EQ(std::make_pair(withoutChanges.value().behind, withoutChanges.value().ahead), std::make_pair(2, 0));

    // A null Sha stands for a side that is absent, as for an added or removed submodule, and is no
    // error. With one side missing there is nothing to count, so behind and ahead are 0 and no
    // revisions are loaded.
    struct Case {
        Sha src, dst;
        bool hasSrc, hasDst;
    } cases[] = {{Sha(), next, false, true}, {old, Sha(), true, false}, {next, next, true, true}};
    for (const auto& c : cases) {
        const auto one = git::submodules::diff(opened.value(), c.src, c.dst, false, entry);
        ASSERT_TRUE(one.ok()) << one.error().description().toStdString();
        EXPECT_EQ(bool(one.value().srcRevision), c.hasSrc);
        EXPECT_EQ(one.value().srcSha.has_value(), c.hasSrc);
        EXPECT_EQ(bool(one.value().dstRevision), c.hasDst);
        EXPECT_EQ(std::make_pair(one.value().behind, one.value().ahead), std::make_pair(0, 0));
        if (!c.hasSrc || !c.hasDst) {
            EXPECT_EQ(one.value().revisionStorage->count(), 0u);
        }
    }

    // A well-formed id that names no commit here must fail, unlike the null id above.
    const auto unknown = git::submodules::diff(opened.value(), old, *Sha::fromString(QString(40, u'5')),
                                                             false, entry);
    EXPECT_FALSE(unknown.ok());
}
