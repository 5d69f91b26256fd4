// Work a case started ends within that case, before its folders go: left running, it fails in a
// later case on a folder that is gone, or outlives the program's static objects.

#include "ui/BackgroundWorkEnds.h"

#include "Jobs/WorkerPool.h"
#include "support/TestRepo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace krel::test {

namespace {

// For a loaded two-core machine, where git runs may take many times longer.
constexpr std::chrono::milliseconds caseDeadline{60'000};

bool idleAfterEvents()
{
    // Events keep flowing, since a job may wait on the main thread; an answer delivered there
    // may start more work.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    return WorkerPool::shared().waitUntilIdle(std::chrono::milliseconds(20));
}

bool inACase() { return ::testing::UnitTest::GetInstance()->current_test_info() != nullptr; }

class EachCaseWaitsForItsWork : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override { expectBackgroundWorkEnded(caseDeadline); }
};

class WorkersFinishBeforeExit : public ::testing::Environment {
public:
    void TearDown() override
    {
        const QDeadlineTimer deadline(caseDeadline);
        while (!idleAfterEvents() && !deadline.hasExpired()) {
        }
    }
};

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new EachCaseWaitsForItsWork);
    ::testing::AddGlobalTestEnvironment(new WorkersFinishBeforeExit);
    setBeforeTestFolderRemoved([] {
        if (inACase())
            expectBackgroundWorkEnded(caseDeadline);
    });
    return true;
}();

} // namespace

void expectBackgroundWorkEnded(std::chrono::milliseconds deadline)
{
    const QDeadlineTimer until(deadline);
    while (!idleAfterEvents() || !idleAfterEvents()) {
        if (until.hasExpired()) {
            std::string names;
            for (const std::string& name : WorkerPool::shared().busyTasks())
                names += (names.empty() ? "" : ", ") + name;
            ADD_FAILURE() << "Background work was still running as the case ended: " << names;
            return;
        }
    }
}

} // namespace krel::test
