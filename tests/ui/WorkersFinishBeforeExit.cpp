// Jobs and off-interface reads a test left running (a diff still loading when the test ended)
// must not outlive the program's static objects: the run waits for them before main returns.

#include "Jobs/WorkerPool.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace {

class WorkersFinishBeforeExit : public ::testing::Environment {
public:
    void TearDown() override
    {
        // Events keep flowing, since a job may wait on the main thread.
        const QDeadlineTimer deadline(60'000);
        const auto idle = [] {
            return krel::WorkerPool::shared().waitUntilIdle(std::chrono::milliseconds(20));
        };
        while (!idle() && !deadline.hasExpired())
            if (QCoreApplication::instance())
                QCoreApplication::processEvents();
    }
};

const auto* const workersFinishBeforeExit = ::testing::AddGlobalTestEnvironment(new WorkersFinishBeforeExit);

} // namespace
