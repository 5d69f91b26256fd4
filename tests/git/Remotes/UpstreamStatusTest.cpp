/*
 * Checks the arrow text made from a behind and ahead pair, and that comparing two caches warns
 * about an entry missing on the right but stays silent about one missing on the left.
 */
#include "Git/Remotes/UpstreamStatusCache.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace krel;

using krel::test::LogCapture;

// Pairs are behind first, then ahead, and so is the text: {3, 2} gives "3↓2↑". A zero count drops
// its arrow, and a behind of -1 empties the text even with an ahead of 5.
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
        LogCapture log(krel::LogLevel::Warning);
        EXPECT_TRUE(both == UpstreamStatusCache({{"refs/heads/a", {1, 2}}, {"refs/heads/b", {0, 0}}}));
        EXPECT_TRUE(log.messages().isEmpty());
    }
    {
        // Each block captures its own log, so a warning from one comparison cannot count in
        // another.
        LogCapture log(krel::LogLevel::Warning);
        EXPECT_FALSE(both == onlyA);
        ASSERT_EQ(log.messages().size(), 1);
        EXPECT_TRUE(log.messages()[0].startsWith("behind ahead for refs/heads/b doesn't match: ")) << log.messages()[0].toStdString();
    }
    {
        LogCapture log(krel::LogLevel::Warning);
        EXPECT_FALSE(onlyA == both);
        EXPECT_TRUE(log.messages().isEmpty());
    }
}
