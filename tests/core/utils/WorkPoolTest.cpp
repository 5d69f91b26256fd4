/*
 * Checks that parallel maps and filters return results in input order, whatever worker ran each
 * item, and that an error ends the run.
 */
#include "utils/work_pool.h"

#include <gtest/gtest.h>

#include <atomic>

TEST(WorkPool, OrderedMapKeepsInputOrder)
{
    for (size_t count : {0, 1, 7, 10000}) {
        auto out = bt::ordered_parallel_map<size_t>(count, [](size_t worker, size_t i) -> bt::Result<size_t> {
            EXPECT_LT(worker, bt::WorkPool::shared().thread_count());
            return i * 3;
        });
        ASSERT_TRUE(out.ok());
        ASSERT_EQ(out->size(), count);
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ((*out)[i], i * 3);
    }
    auto kept = bt::ordered_parallel_filter(100, [](size_t, size_t i) -> bt::Result<bool> { return i % 10 == 0; });
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(*kept, (std::vector<size_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
}

TEST(WorkPool, FirstErrorStopsTheRun)
{
    // Several workers may count at once, so the counter is atomic.
    std::atomic<size_t> calls{0};
    auto out = bt::ordered_parallel_map<int>(100000, [&](size_t, size_t i) -> bt::Result<int> {
        ++calls;
        if (i == 10)
            return bt::Error("failed at 10");
        return 0;
    });
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().text(), "failed at 10");
    // How many items ran before the error was noticed depends on timing, so the test asks only for
    // fewer than all.
    EXPECT_LT(calls.load(), 100000u);
}
