/*
 * Compares git::lfs::filesMatching with what git ls-files itself prints for the same patterns. The
 * repository mixes committed, modified and untracked files, and each pattern set runs through both
 * sides. Both lists are sorted before the comparison, so the order of the result is left open, but
 * a path the function returned twice would fail.
 */
#include "Git/Commands/Lfs/Lfs.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace krel::test;

TEST(LfsFilesMatchingPatterns, EqualsGitsOwnListOfTrackedModifiedAndUntrackedMatches)
{
    TestRepo repo;
    repo.commit("first", {{"a.bin", "1"}, {"dir/b.bin", "2"}, {"dir/c.txt", "3"}, {"d.txt", "4"}});
    repo.write("a.bin", "changed"); // tracked and modified: listed twice by git
    repo.write("new.bin", "5");
    repo.write("dir/new.txt", "6");
    const auto module = moduleOf(repo);
    const std::vector<std::vector<std::string>> patternSets{{"*.bin"}, {"dir/"}, {"*.bin", "d.txt"}, {"nothing"}};
    for (const auto& patterns : patternSets) {
        SCOPED_TRACE(patterns.front());
        QStringList qpatterns;
        std::vector<std::string> arguments{"ls-files", "-o", "-m", "-c", "-i"};
        for (const auto& pattern : patterns) {
            qpatterns << QString::fromStdString(pattern);
            arguments.push_back("--exclude=" + pattern);
        }
        auto expected = repo.lines(arguments);
        // With -c and -m git prints the modified a.bin twice. std::unique drops equal neighbours
        // only, so the sort has to come first.
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        const auto found = git::lfs::filesMatching(*module, qpatterns);
        ASSERT_TRUE(found.ok());
        std::vector<std::string> paths;
        for (const QString& path : found.value())
            paths.push_back(path.toStdString());
        std::sort(paths.begin(), paths.end());
        EXPECT_EQ(paths, expected);
    }
    // No patterns means no files, not all files. It is asked apart from the loop because git
    // ls-files -i refuses to run without an exclude pattern.
    const auto none = git::lfs::filesMatching(*module, {});
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none.value().isEmpty());
}
