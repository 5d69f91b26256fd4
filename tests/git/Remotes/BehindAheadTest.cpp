/*
 * Checks the pair of commit counts from behindAhead in two situations: two branches that have
 * moved apart, compared with git rev-list from inside a linked worktree, and one id compared with
 * itself.
 */
#include "Git/Remotes/BehindAhead.h"
#include "Git/Repository/GitModule.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace {

// HEAD differs between a repository and its linked worktree, so it matters which of the two is
// passed. The parse result is dereferenced unchecked, so the revision must resolve.
Sha commitOf(TestRepo& repo, const std::string& revision)
{
    return *Sha::fromString(QString::fromStdString(repo.revParse(revision)));
}

} // namespace

// Counted on the main repository even from a linked worktree, as git counts them.
TEST(BehindAhead, MatchesGitFromALinkedWorktree)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    repo.branch("side");
    repo.commitFile("b.txt", "two\n", "second");
    repo.commitFile("c.txt", "three\n", "third");
    TempDir folder;
    repo.addWorktree(folder.file("wt"), "linked");
    TestRepo worktree = TestRepo::at(folder.file("wt"));
    worktree.commitFile("d.txt", "four\n", "in the worktree");
    // Puts the worktree's branch back on the first commit, dropping the commit just made. With one
    // new commit on top, HEAD has one commit of its own and main has two, so swapped counts would
    // not pass.
    worktree.git({"reset", "-q", "--hard", "side"});
    worktree.commitFile("e.txt", "five\n", "on side");
    const auto counts = behindAhead(*moduleOf(worktree), commitOf(worktree, "HEAD"), commitOf(repo, "main"));
    ASSERT_TRUE(counts.ok()) << counts.error().description().toStdString();
    const std::string expected = worktree.git({"rev-list", "--left-right", "--count", "HEAD...main"});
    EXPECT_EQ(std::to_string(counts.value().first) + "\t" + std::to_string(counts.value().second) + "\n", expected);
}

TEST(BehindAhead, ACommitWithItselfIsNothingApartEvenWhenUnknown)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    // Well formed, but no such commit exists in the repository, so equal ids have to give zero
    // without needing the commit.
    const Sha unknown = *Sha::fromString(QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
    const auto counts = behindAhead(*moduleOf(repo), unknown, unknown);
    ASSERT_TRUE(counts.ok());
    EXPECT_EQ(counts.value(), (std::pair{0, 0}));
}
