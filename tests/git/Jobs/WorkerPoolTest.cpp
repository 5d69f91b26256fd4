#include "Jobs/WorkerPool.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace krel;

namespace {

qsizetype threadsOfThisProcess()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// As in the application, GLib is in use before Qt; a task runs an event loop on a worker, which
// then ends idle. Says on stderr whether the worker ended, and exits.
[[noreturn]] void endAWorkerThatRanAnEventLoop()
{
    g_main_context_unref(g_main_context_ref_thread_default());
    int argc = 1;
    char name[] = "worker-pool-test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const qsizetype before = threadsOfThisProcess();
    auto* pool = new WorkerPool(2, std::chrono::milliseconds(10)); // its threads outlive the test
    pool->start([] {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    });
    const bool ended = pool->waitUntilIdle(std::chrono::seconds(20))
                       && test::waitFor([before] { return threadsOfThisProcess() == before; }, std::chrono::seconds(20));
    std::fputs(ended ? "worker ended\n" : "worker still running\n", stderr);
    std::exit(0);
}

} // namespace

// The task leaves its worker with GLib's main context pushed. When that worker ends, the context
// must be popped on it while GLib still keeps its stack, or GLib complains each time one ends.
TEST(WorkerPool, AnIdleWorkerThatRanAnEventLoopEndsWithoutGLibComplaining)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(endAWorkerThatRanAnEventLoop(), ::testing::ExitedWithCode(0),
                ::testing::AllOf(::testing::HasSubstr("worker ended"), ::testing::Not(::testing::HasSubstr("CRITICAL"))));
}
