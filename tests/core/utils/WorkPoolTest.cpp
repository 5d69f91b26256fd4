#include "utils/work_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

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
    std::atomic<size_t> calls{0};
    auto out = bt::ordered_parallel_map<int>(100000, [&](size_t, size_t i) -> bt::Result<int> {
        ++calls;
        if (i == 10)
            return bt::Error("failed at 10");
        return 0;
    });
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().text(), "failed at 10");
    EXPECT_LT(calls.load(), 100000u);
}

// Many tiny runs from several threads at once: workers race each other to the last pieces of a
// run, which once sent a worker past the end of the job list.
TEST(WorkPool, ManySmallRunsFromSeveralThreads)
{
    constexpr size_t callers = 6;
    constexpr size_t runsPerCaller = 1500;
    std::atomic<size_t> wrong{0};
    std::vector<std::thread> threads;
    for (size_t t = 0; t < callers; ++t)
        threads.emplace_back([&, t] {
            for (size_t run = 0; run < runsPerCaller; ++run) {
                const size_t count = 1 + (run * 7 + t) % 13;
                auto out = bt::ordered_parallel_map<size_t>(count, [&](size_t, size_t i) -> bt::Result<size_t> {
                    return i + t;
                });
                if (!out.ok() || out->size() != count)
                    ++wrong;
                else
                    for (size_t i = 0; i < count; ++i)
                        if ((*out)[i] != i + t)
                            ++wrong;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0u);
}

TEST(WorkPool, ExceptionInAPieceReachesTheCaller)
{
    EXPECT_THROW(bt::ordered_parallel_map<int>(1000, [](size_t, size_t i) -> bt::Result<int> {
                     if (i == 500)
                         throw std::runtime_error("piece failed");
                     return 0;
                 }),
                 std::runtime_error);
    // The pool still serves later runs.
    auto out = bt::ordered_parallel_map<int>(10, [](size_t, size_t) -> bt::Result<int> { return 1; });
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out->size(), 10u);
}
