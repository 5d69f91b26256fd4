/*
 * Checks renaming, looking up, dropping and snapshotting of stashes by reading the stash reflog
 * before and after each operation. Entries are addressed by position, and positions move: a push
 * puts the new entry at stash@{0} and shifts the others up, while a drop shifts down those above
 * it. The tests therefore build their stacks in a fixed order, and expected message lists run from
 * newest to oldest.
 */
#include "Git/Commands/Stashes/DropStash.h"
#include "Git/Commands/Stashes/Stashes.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using krel::ResultError;

namespace {

// %gs is the reflog's message, not the commit's own subject. The list starts with the newest, so
// element n belongs to stash@{n}.
std::vector<std::string> stashMessages(TestRepo& repo) { return repo.lines({"stash", "list", "--format=%gs"}); }

// The entry at `index` as the list showed it; its commit is the stash's, or none past the list.
std::shared_ptr<const StashRevision> stashEntry(TestRepo& repo, int index)
{
    const QString name = "stash@{" + QString::number(index) + "}";
    const auto found = repo.tryGit({"rev-parse", "-q", "--verify", name.toStdString()});
    // A failed lookup and an unreadable id both end in a default Sha. The entry still carries its
    // name, which lets a test pass a position beyond the list.
    const Sha sha = found.exitCode == 0 ? Sha::fromString(QString::fromStdString(found.out).trimmed()).value_or(Sha{}) : Sha{};
    return std::make_shared<const StashRevision>(sha, RevisionHeader{}, Sha{}, name);
}

} // namespace

TEST(RenameStash, KeepsTreeAndParents)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.write("a.txt", "older\n");
    repo.stash("older");
    repo.write("a.txt", "with untracked\n");
    repo.write("new.txt", "untracked\n");
    // The -u gives this stash a third parent that holds new.txt, besides the base commit and the
    // index commit. A rename that rebuilt the stash from two parents would lose the file.
    repo.git({"stash", "push", "-q", "-u", "-m", "with untracked"});
    repo.write("a.txt", "newest\n");
    repo.stash("newest");
    // Positions are now newest 0, "with untracked" 1 and older 2. Taking the middle one shows that
    // the neighbours on both sides survive.
    const std::string old = repo.revParse("stash@{1}");
    const std::string treeAndParents = repo.git({"show", "-s", "--format=%T %P", old});
    // Each id has 40 digits and a separator, except that the last has none: 41 * 4 - 1 = 163.
    ASSERT_EQ(splitLines(treeAndParents)[0].size(), 41u * 4 - 1); // a tree and three parents

    const auto monitor = newMonitor();
    const auto renamed = git::stashes::rename(*moduleOf(repo), "stash@{1}", "renamed", monitor);
    ASSERT_TRUE(renamed.ok()) << describe(renamed) << monitor->output().toStdString();
    const auto messages = stashMessages(repo);
    ASSERT_EQ(messages.size(), 3u);
    // The renamed stash comes back as the newest entry, moving from position 1 to 0, while the
    // other two keep their order.
    EXPECT_EQ(messages[0], "renamed");
    EXPECT_EQ(messages[1], "On main: newest");
    EXPECT_EQ(messages[2], "On main: older");
    EXPECT_EQ(repo.git({"show", "-s", "--format=%T %P", "stash@{0}"}), treeAndParents);
    // A rename makes a new commit, so the old id must have left the reflog; otherwise the stash
    // would be listed under both names.
    EXPECT_EQ(repo.git({"log", "-g", "--format=%H", "refs/stash"}).find(old), std::string::npos);

    const auto missing = git::stashes::rename(*moduleOf(repo), "stash@{7}", "nothing", newMonitor());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(stashMessages(repo).size(), 3u);
}

TEST(RenameStash, ReflogLookup)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.write("a.txt", "1\n");
    repo.stash("one");
    repo.write("a.txt", "2\n");
    repo.stash("two");
    const auto module = moduleOf(repo);
    EXPECT_EQ(git::stashes::reflogSelector(*module, qs(repo.revParse("stash@{1}"))).value(), "stash@{1}");
    // HEAD is a valid commit but no stash, so the lookup answers notFound.
    const auto unknown = git::stashes::reflogSelector(*module, qs(repo.revParse("HEAD")));
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error().kind, ResultError::Kind::notFound);
}

TEST(DropStash, HighestIndexFirst)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    // Eleven entries bring in a two-digit position. Sorted downwards as text, the names would run
    // 2, 10, 1; only a numeric order gives 10, 2, 1.
    for (int i = 10; i >= 0; --i) {
        repo.write("a.txt", std::to_string(i) + "\n");
        repo.stash("s" + std::to_string(i)); // "s<n>" ends up at stash@{n}
    }
    const auto module = moduleOf(repo);

    const auto nothing = newMonitor();
    // An empty selection succeeds without running a command, as the empty output shows.
    ASSERT_TRUE(git::stashes::dropStash(*module, {}, nothing).ok());
    EXPECT_EQ(nothing->output(), "");

    const auto monitor = newMonitor();
    // Passed out of order on purpose. Dropping 1 first would turn 2 into 1 and 10 into 9, so the
    // remaining names would point at other stashes.
    const auto dropped = git::stashes::dropStash(*module, {stashEntry(repo, 1), stashEntry(repo, 10), stashEntry(repo, 2)}, monitor);
    ASSERT_TRUE(dropped.ok()) << describe(dropped);
    const QString output = monitor->output();
    const auto at = [&](const char* name) { return output.indexOf(QLatin1String(name)); };
    EXPECT_LT(at("drop refs/stash@{10}"), at("drop refs/stash@{2}"));
    EXPECT_LT(at("drop refs/stash@{2}"), at("drop refs/stash@{1}"));
    // indexOf answers -1 for missing text, which would satisfy the first comparison. With this
    // check all three drops must have been found, each after the one before.
    EXPECT_GE(at("drop refs/stash@{10}"), 0);
    std::vector<std::string> expected;
    for (int i : {0, 3, 4, 5, 6, 7, 8, 9})
        expected.push_back("On main: s" + std::to_string(i));
    EXPECT_EQ(stashMessages(repo), expected);

    const auto failed = git::stashes::dropStash(*module, {stashEntry(repo, 0), stashEntry(repo, 20)}, newMonitor());
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(stashMessages(repo), expected); // the failing drop came first, so nothing went
}

TEST(SaveSnapshot, StoresChangesAndKeepsTheWorkTree)
{
    // With stageNewFiles the new file ends up staged and part of the snapshot; without it the file
    // stays untracked and is left out of the stash.
    struct Case {
        bool stageNewFiles;
        const char* newFileStatus;
    };
    for (const Case& c : {Case{true, "A  new.txt"}, Case{false, "?? new.txt"}}) {
        TestRepo repo;
        repo.commit("base", {{"a.txt", "a\n"}});
        repo.write("a.txt", "changed\n");
        repo.write("new.txt", "new\n");
        const auto monitor = newMonitor();

        const auto saved = git::stashes::saveSnapshot(*moduleOf(repo), std::nullopt, c.stageNewFiles, "main", monitor);
        ASSERT_TRUE(saved.ok()) << describe(saved);
        EXPECT_EQ(repo.lines({"status", "--porcelain"}), (std::vector<std::string>{" M a.txt", c.newFileStatus}));
        const auto messages = stashMessages(repo);
        ASSERT_EQ(messages.size(), 1u);
        // rfind with start 0 can match only at the beginning, so this tests a prefix and leaves
        // the rest of the generated message open.
        EXPECT_EQ(messages[0].rfind("Snapshot on 'main' ", 0), 0u) << messages[0];
        EXPECT_EQ(repo.git({"show", "stash@{0}:a.txt"}), "changed\n");
        // cat-file -e reports through its exit code whether the object exists, here whether the
        // snapshot's own tree contains new.txt.
        EXPECT_EQ(repo.tryGit({"cat-file", "-e", "stash@{0}:new.txt"}).exitCode == 0, c.stageNewFiles);
    }
}

TEST(SaveSnapshot, GivenMessageAndNothingToSave)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    const auto module = moduleOf(repo);
    // Having nothing to save is a failure here, whereas stashLocalChanges answers the same
    // situation with a successful false.
    const auto nothing = git::stashes::saveSnapshot(*module, QStringLiteral("empty"), true, "main", newMonitor());
    EXPECT_FALSE(nothing.ok());
    EXPECT_TRUE(stashMessages(repo).empty());

    repo.write("a.txt", "changed\n");
    // A given message is stored as it is, without the "On main: " that a pushed stash gets, and
    // the empty branch name leaves no trace in it.
    ASSERT_TRUE(git::stashes::saveSnapshot(*module, QStringLiteral("before the experiment"), false, "", newMonitor()).ok());
    EXPECT_EQ(stashMessages(repo), std::vector<std::string>{"before the experiment"});
}
