/*
 * Compares the merge bases the library finds with commit ids known from building a small history:
 * two branches that split at one commit, and a third line with a root of its own.
 */
#include "Git/Commands/Revision/MergeBase.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

using namespace krel;
using namespace krel::test;

TEST(MergeBase, AgreesWithGit)
{
    TestRepo repo;
    const std::string base = repo.commit("base", { { "f.txt", "1\n" } });
    repo.branch("side");
    const std::string mainTip = repo.commit("main", { { "f.txt", "2\n" } });
    repo.checkout("side");
    const std::string sideTip = repo.commit("side", { { "g.txt", "1\n" } });
    // An orphan branch starts without a parent, so its commit shares no ancestor with the others.
    repo.git({ "checkout", "-q", "--orphan", "unrelated" });
    const std::string unrelated = repo.commit("unrelated", { { "h.txt", "1\n" } });
    const auto module = moduleOf(repo);
    auto mergeBase = [&](const std::string& a, const std::string& b) {
        return git::revisions::mergeBase(*module, shaOf(repo, a), shaOf(repo, b));
    };

    EXPECT_EQ(mergeBase(mainTip, sideTip).value().hexString().toStdString(), base);
    EXPECT_EQ(mergeBase(base, mainTip).value().hexString().toStdString(), base);
    // Having no common ancestor is reported as an error, not as an empty id.
    const auto none = mergeBase(mainTip, unrelated);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().kind, krel::ResultError::Kind::gitUnknownError);
}
