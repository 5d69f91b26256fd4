/*
 * Checks the text shown for a pair of behind and ahead counts, and what comparing two caches
 * writes to the log besides its result.
 */
#include "Git/UpstreamStatusCache.h"
#include "LogLines.h"

#include <gtest/gtest.h>

using krel::test::LogLines;

TEST(UpstreamStatus, Description)
{
    const struct {
        UpstreamStatus status;
        QString text;
    } cases[] = {
        {{0, 0}, ""}, {{-1, -1}, ""}, {{-1, 5}, ""}, {{0, 4}, "4↑"}, {{7, 0}, "7↓"}, {{1, 1}, "1↓1↑"}, {{3, 2}, "3↓2↑"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.status.description(), c.text) << c.status.behind << "," << c.status.ahead;
}

TEST(UpstreamStatusCache, EqualityLogsOnlyTheFirstCachesDifferences)
{
    const UpstreamStatusCache both({{"refs/heads/a", {1, 2}}, {"refs/heads/b", {0, 0}}});
    const UpstreamStatusCache onlyA({{"refs/heads/a", {1, 2}}});
    {
        LogLines log;
        EXPECT_TRUE(both == UpstreamStatusCache({{"refs/heads/a", {1, 2}}, {"refs/heads/b", {0, 0}}}));
        EXPECT_TRUE(log.lines().isEmpty());
    }
    {
        LogLines log;
        EXPECT_FALSE(both == onlyA);
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines()[0].startsWith("behind ahead for refs/heads/b doesn't match: ")) << log.lines()[0].toStdString();
    }
    {
        LogLines log;
        // With the operands swapped, the cache without refs/heads/b is on the left. Its one entry
        // matches, so the result is still unequal but no line is logged. The operand order
        // therefore matters to the log, not to the result.
        EXPECT_FALSE(onlyA == both);
        EXPECT_TRUE(log.lines().isEmpty());
    }
}
