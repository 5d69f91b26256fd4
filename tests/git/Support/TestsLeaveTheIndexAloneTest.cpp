#include "support/TestRepo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace krel::test {
namespace {

// A test looks at a repository while the application's git may be changing it: the look never
// writes the index, so it never holds the lock that git needs that moment. Files that only look
// changed (same contents, newer times) are what make git refresh the index and write it back.
TEST(TestsLeaveTheIndexAlone, LooksAtTheWorkTreeNeverWriteTheIndex)
{
    const std::vector<std::vector<std::string>> looks = {
        {"status", "--porcelain"},
        {"diff"},
        {"diff", "--name-only", "--diff-filter=U"},
        {"diff", "HEAD", "--stat"},
        {"-c", "core.quotePath=false", "diff", "--name-only"},
    };
    for (const bool inWorktree : {false, true}) {
        for (const auto& look : looks) {
            SCOPED_TRACE(look[look[0] == "-c" ? 2 : 0] + (inWorktree ? " in a worktree" : ""));
            TempDir folder;
            TestRepo main;
            main.commit("base", {{"a.txt", "a\n"}, {"b.txt", "b\n"}, {"c.txt", "c\n"}});
            std::optional<TestRepo> tree;
            if (inWorktree) {
                main.git({"worktree", "add", "-q", "-b", "other", folder.file("tree")});
                tree.emplace(TestRepo::at(folder.file("tree")));
            }
            TestRepo& repo = tree ? *tree : main;
            const std::string index = repo.gitDir() + "/index";
            for (const char* name : {"a.txt", "b.txt", "c.txt"})
                std::filesystem::last_write_time(repo.file(name),
                                                 std::filesystem::last_write_time(repo.file(name)) + std::chrono::hours(1));
            const std::string before = fileBytes(index);

            // Nothing changed, and git, refreshing in its own copy, says so.
            EXPECT_EQ(repo.git(look), "");
            EXPECT_EQ(fileBytes(index), before);
        }
    }
}

} // namespace
} // namespace krel::test
