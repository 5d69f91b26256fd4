/*
 * Searches a given list of commits for a text and checks which of them come back, from the main
 * repository, from a linked worktree and after a cancel. SearchRepository supplies three commits,
 * oldest first, so commits[0] is "Fix the parser".
 */
#include "Git/Commands/Log/ContextSearch.h"
#include "git/Support/QueryHelpers.h"
#include "support/ShaText.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace {

struct SearchRepository {
    TestRepo repo;
    TempDir outside;
    std::vector<Sha> commits;
    SearchRepository()
    {
        for (const char* subject : {"Fix the parser", "Add feature", "fix typo"}) {
            repo.commit(subject);
            commits.push_back(sha(repo.revParse("HEAD")));
        }
    }
};

} // namespace

TEST(ContextSearch, MatchesAlsoFromALinkedWorktree)
{
    SearchRepository fixture;
    fixture.repo.addWorktree(fixture.outside.file("wt"), "wt");
    TestRepo worktree = TestRepo::at(fixture.outside.file("wt"));
    for (TestRepo* where : {&fixture.repo, &worktree}) {
        const auto monitor = std::make_shared<krel::JobMonitor>();
        // The text matches commits[0] alone. commits[1], "Add feature", is in the answer because
        // the fourth argument names it, and commits[2] stays out.
        const auto found = krel::git::log::matchingCommits(*moduleOf(*where), "parser", fixture.commits,
                                                           {fixture.commits[1]}, monitor);
        ASSERT_TRUE(found.ok()) << found.error().description().toStdString();
        EXPECT_EQ(shaTexts(found.value()), shaTexts({fixture.commits[0], fixture.commits[1]}));
        EXPECT_FALSE(monitor->cancelationAction());
    }
}

TEST(ContextSearch, CanceledSearch)
{
    SearchRepository fixture;
    const auto monitor = std::make_shared<krel::JobMonitor>();
    // Cancelled before the search begins. "fix" does occur in a subject, so an ordinary run would
    // have found something.
    monitor->cancel();
    const auto found = krel::git::log::matchingCommits(*moduleOf(fixture.repo), "fix", fixture.commits, {}, monitor);
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error().kind, krel::ResultError::Kind::canceled);
    // Neither a finished nor a cancelled search leaves its cancel action on the monitor.
    EXPECT_FALSE(monitor->cancelationAction());
}
