#include "Jobs/JobQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

using namespace krel;

namespace {

void waitUntil(const std::function<bool()>& done)
{
    while (!done())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Counts the queue's announcements, on whichever thread they come.
std::shared_ptr<std::atomic<int>> jobChanges(const JobQueue& queue)
{
    auto count = std::make_shared<std::atomic<int>>(0);
    QObject::connect(&queue, &JobQueue::jobsChanged, [count] { ++*count; });
    return count;
}

} // namespace

TEST(JobQueue, ManyJobsAllFinish)
{
    const auto queue = JobQueue::create();
    const auto changes = jobChanges(*queue);
    std::atomic<int> ran{0};
    std::vector<std::shared_ptr<Job>> jobs;
    for (int i = 0; i < 200; ++i) {
        jobs.push_back(std::make_shared<Job>("job " + QString::number(i), Job::logged,
                                             [&](const std::shared_ptr<JobMonitor>&) { ++ran; }));
        queue->schedule(jobs.back());
    }
    waitUntil([&] {
        return std::all_of(jobs.begin(), jobs.end(), [](const auto& j) { return j->status() == Job::Status::finished; });
    });
    EXPECT_EQ(ran.load(), 200);
    EXPECT_FALSE(queue->runningJob(QStringLiteral("job 0")));

    // The log keeps the newest 50, newest first.
    const auto logged = queue->jobLogItems([](const Job&) { return true; });
    ASSERT_EQ(logged.size(), 50u);
    EXPECT_EQ(logged.front(), jobs[199]);
    EXPECT_EQ(logged.back(), jobs[150]);
    waitUntil([&] { return changes->load() >= 400; }); // announced after the status changed
    EXPECT_EQ(changes->load(), 400);                    // each was scheduled and each ended
}

TEST(JobQueue, UnloggedJobsLeaveTheLogAlone)
{
    const auto queue = JobQueue::create();
    const auto changes = jobChanges(*queue);
    auto job = std::make_shared<Job>(QStringLiteral("refresh"), 0, [](const std::shared_ptr<JobMonitor>&) {});
    queue->schedule(job);
    waitUntil([&] { return job->status() == Job::Status::finished; });
    EXPECT_TRUE(queue->jobLogItems([](const Job&) { return true; }).empty());
    // The status view's spinner follows background jobs too.
    waitUntil([&] { return changes->load() >= 2; });
    EXPECT_EQ(changes->load(), 2);
}

TEST(JobQueue, RunningJobsByNameAndActiveJob)
{
    const auto queue = JobQueue::create();
    std::latch release(1);
    auto hold = [&](const std::shared_ptr<JobMonitor>&) { release.wait(); };
    auto first = std::make_shared<Job>(QStringLiteral("fetch"), 7, hold);
    auto second = std::make_shared<Job>(QStringLiteral("fetch"), 1, hold);
    queue->schedule(first);
    queue->schedule(second);
    EXPECT_EQ(queue->runningJob(QStringLiteral("fetch")), first);
    waitUntil([&] { return first->status() == Job::Status::running; });
    EXPECT_EQ(queue->activeJob(), first); // flag 4: at once; the flag-1 job never
    release.count_down();
    waitUntil([&] { return first->status() == Job::Status::finished && second->status() == Job::Status::finished; });
    EXPECT_EQ(queue->activeJob(), nullptr); // finished without a message

    auto failed = std::make_shared<Job>(QStringLiteral("push"), 7,
                                        [](const std::shared_ptr<JobMonitor>& m) { m->fail("Push failed"); });
    queue->schedule(failed);
    waitUntil([&] { return failed->status() == Job::Status::finished; });
    EXPECT_EQ(queue->activeJob(), failed); // shown briefly with its message
}

TEST(Job, IdsWrapAndStatusStampsOnce)
{
    std::shared_ptr<Job> job;
    int previous = Job(QString(), 0, {}).id();
    bool wrapped = false;
    for (int i = 0; i < 100000 && !wrapped; ++i) {
        const int id = Job(QString(), 0, {}).id();
        if (id == 0) {
            EXPECT_EQ(previous, 99999);
            wrapped = true;
        }
        previous = id;
    }
    EXPECT_TRUE(wrapped);

    Job stamped(QString(), 0, {});
    stamped.setStatus(Job::Status::running);
    const auto start = stamped.startTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    stamped.setStatus(Job::Status::running);
    EXPECT_EQ(stamped.startTime(), start);
    EXPECT_FALSE(stamped.finishTime());
}
