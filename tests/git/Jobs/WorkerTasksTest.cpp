/*
 * Runs batches of small tasks through a WorkerTasks group and checks what they left behind. The
 * tasks write to locals of the test by reference, so waitForDone has to return before those locals
 * are read or go out of scope.
 */
#include "Jobs/WorkerTasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

using namespace krel;

TEST(WorkerTasks, InOrderRunsOneAtATimeInTheOrderStarted)
{
    WorkerTasks tasks(/*inOrder*/ true);
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 200; ++i) {
        // `i` is copied because the loop may move on before the task runs; a count above 1 means
        // two tasks overlap.
        tasks.start([&, i] {
            if (++running > 1)
                overlapped = true;
            {
                const std::lock_guard lock(mutex);
                order.push_back(i);
            }
            --running;
        });
    }
    tasks.waitForDone();
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[size_t(i)], i);
}

TEST(WorkerTasks, WaitForDoneWaitsForEveryTaskOfTheGroup)
{
    WorkerTasks tasks;
    std::atomic<int> finished{0};
    for (int i = 0; i < 50; ++i) {
        tasks.start([&] {
            // Long enough that a wait that did not wait would see it unfinished.
            for (volatile int spin = 0; spin < 200000;)
                spin = spin + 1;
            ++finished;
        });
    }
    tasks.waitForDone();
    EXPECT_EQ(finished, 50);
}
