// The check every interface case ends with: work still running at its deadline fails the case
// and is named, a job by its name and other work by where it was started.

#include "ui/BackgroundWorkEnds.h"

#include "Jobs/JobQueue.h"
#include "Jobs/WorkerPool.h"
#include "ui/UiApplication.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <future>

using namespace krel;
using namespace krel::test;

TEST(BackgroundWorkEnds, WorkStillRunningAtTheDeadlineFailsTheCaseNamingIt)
{
    uiApplication();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    WorkerPool::shared().start([released] { released.wait(); });
    const auto queue = JobQueue::create();
    queue->schedule(std::make_shared<Job>(QStringLiteral("Fetch 'origin'"), Job::background,
                                         [released](const std::shared_ptr<JobMonitor>&) { released.wait(); }));
    EXPECT_NONFATAL_FAILURE(expectBackgroundWorkEnded(std::chrono::milliseconds(100)),
                            "still running as the case ended: BackgroundWorkEndsTest.cpp:");
    EXPECT_NONFATAL_FAILURE(expectBackgroundWorkEnded(std::chrono::milliseconds(100)), "job 'Fetch 'origin''");
    release.set_value();
    expectBackgroundWorkEnded(std::chrono::milliseconds(60'000));
}
