// The benchmark sheet running on $BENCH_REPO: the longest the GUI thread goes without a turn while
// the 35 runs go on, and how much of it the thread spent on a core, with one `git log` of the same
// commit list timed in the same run; and the image cache read by 8 threads while another keeps
// storing.

#include "ui/BenchTab.h"
#include "ui/GuiStallMeter.h"
#include "Benchmark/BenchmarkController.h"
#include "Jobs/Job.h"
#include "Widgets/Images/ImageCache.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>

#include <atomic>
#include <cstdlib>
#include <latch>
#include <thread>
#include <vector>

using namespace krel;

namespace {

void BM_BenchmarkSheetKeepsTheEventLoopResponsive(benchmark::State& state)
{
    const char* path = std::getenv("BENCH_REPO");
    if (!path) {
        state.SkipWithError("BENCH_REPO is not set");
        return;
    }
    auto tab = openBenchTab(state, QString::fromLocal8Bit(path));
    if (!tab)
        return;
    qint64 longest = 0;
    double busyOfLongest = 0;
    double runSeconds = 0;
    for (auto _ : state) {
        auto* sheet = new krel::BenchmarkController(tab->repositoryController(), tab.get());
        QElapsedTimer clock;
        clock.start();
        {
            GuiStallMeter meter(longest, &busyOfLongest);
            sheet->startButton()->click();
            const std::shared_ptr<krel::Job> job = sheet->activeJob();
            while (job && job->status() != krel::Job::Status::finished)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            QCoreApplication::processEvents(); // the result's delivery
            if (!sheet->refreshButton()->isVisibleTo(sheet))
                state.SkipWithError("the benchmark failed");
        }
        runSeconds = clock.elapsed() / 1000.0;
        delete sheet;
    }
    QElapsedTimer gitClock;
    gitClock.start();
    QProcess git;
    git.setWorkingDirectory(QString::fromLocal8Bit(path));
    git.start(QStringLiteral("git"), {QStringLiteral("log"), QStringLiteral("HEAD"), QStringLiteral("--branches"),
                                      QStringLiteral("--remotes"), QStringLiteral("--tags"),
                                      QStringLiteral("--max-count=10000"), QStringLiteral("--topo-order"),
                                      QStringLiteral("--pretty=format:%H%P")});
    git.waitForFinished(120000);
    state.counters["longest_stall_ms"] = double(longest);
    state.counters["stall_busy_ms"] = busyOfLongest;
    state.counters["run_s"] = runSeconds;
    state.counters["git_log_ms"] = double(gitClock.elapsed());
}
BENCHMARK(BM_BenchmarkSheetKeepsTheEventLoopResponsive)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ImageCacheLookupsWhileStoring(benchmark::State& state)
{
    constexpr int readers = 8;
    constexpr int lookups = 10000; // in all, shared by the readers
    ImageCache cache;
    std::vector<QUrl> urls;
    for (int i = 0; i < 500; ++i) {
        urls.push_back(QUrl(QStringLiteral("https://example.com/avatars/%1.png").arg(i)));
        cache.setImage(QImage(32, 32, QImage::Format_ARGB32), urls.back());
    }
    const QImage picture(32, 32, QImage::Format_ARGB32);
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::thread writer([&] {
            for (int i = 0; !stop.load(std::memory_order_relaxed); i = (i + 1) % 500)
                cache.setImage(picture, urls[size_t(i)]);
        });
        // The readers are up and waiting before the clock starts: it times lookups, not thread start-up.
        std::latch ready(readers + 1);
        std::atomic<int> found{0};
        std::vector<std::thread> threads;
        for (int r = 0; r < readers; ++r)
            threads.emplace_back([&, r] {
                ready.arrive_and_wait();
                int hits = 0;
                for (int i = 0; i < lookups / readers; ++i)
                    hits += cache.image(urls[size_t((i * readers + r) % 500)]).has_value();
                found += hits;
            });
        ready.arrive_and_wait();
        QElapsedTimer clock;
        clock.start();
        for (std::thread& thread : threads)
            thread.join();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        stop = true;
        writer.join();
        benchmark::DoNotOptimize(found.load());
    }
}
BENCHMARK(BM_ImageCacheLookupsWhileStoring)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
