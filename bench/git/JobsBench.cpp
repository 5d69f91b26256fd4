#include "Jobs/JobQueue.h"
#include "Models/GitRequest.h"
#include "Models/GitRunSettings.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <mutex>
#include <vector>

using namespace krel;

namespace {

constexpr int64_t outputBytes = 200'000'000;

// Runs a shell script in place of git.
GitRequest script(const QString& text)
{
    auto settings = GitRunSettings::current();
    settings.gitInstance = GitInstance::custom(QStringLiteral("/bin/sh"));
    GitRunSettings::set(settings);
    GitRequest request;
    request.command = QStringList{"-c", text};
    return request;
}

const QString bigOutput = QStringLiteral("yes 'abcdef0123456789 commit message line of a typical length' | head -c %1")
                              .arg(outputBytes);

void streamedRunThroughput(benchmark::State& state)
{
    const auto request = script(bigOutput);
    for (auto _ : state) {
        std::atomic<int64_t> lines{0};
        const auto result = request.executeWithCallback(
            std::nullopt, EnvPathMode::parent, [&](const QString&) { ++lines; }, [](const QString&) {}, nullptr);
        if (!result.ok())
            state.SkipWithError("run failed");
        benchmark::DoNotOptimize(lines.load());
    }
    state.SetBytesProcessed(state.iterations() * outputBytes);
}
BENCHMARK(streamedRunThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

void coreStreamedRunThroughput(benchmark::State& state)
{
    GitRequest request;
    request.path = QStringLiteral("/bin/sh");
    request.command = QStringList{"-c", bigOutput};
    const auto monitor = std::make_shared<JobMonitor>();
    for (auto _ : state) {
        int64_t lines = 0;
        const auto result = request.executeInCore([&](const QString&) { ++lines; }, [](const QString&) {},
                                                  EnvPathMode::parent, monitor);
        if (!result.ok())
            state.SkipWithError("run failed");
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * outputBytes);
}
BENCHMARK(coreStreamedRunThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

// The child stamps each progress line with the wall clock just before writing it.
void progressLineLatency(benchmark::State& state)
{
    const auto request = script(QStringLiteral("for i in 1 2 3 4 5 6 7 8 9 10; do printf 'Receiving objects: %s\\r' "
                                               "\"$(date +%s%N)\" >&2; sleep 0.02; done"));
    std::vector<double> latencies;
    std::mutex mutex;
    for (auto _ : state) {
        const auto result = request.executeWithCallback(
            std::nullopt, EnvPathMode::parent, [](const QString&) {},
            [&](const QString& line) {
                const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
                const qint64 stamp = line.section(' ', 2).trimmed().toLongLong();
                std::lock_guard lock(mutex);
                latencies.push_back(double(now - stamp) / 1e6);
            },
            nullptr);
        if (!result.ok())
            state.SkipWithError("run failed");
    }
    double worst = 0, sum = 0;
    for (double l : latencies) {
        worst = std::max(worst, l);
        sum += l;
    }
    state.counters["mean_ms"] = latencies.empty() ? 0 : sum / double(latencies.size());
    state.counters["max_ms"] = worst;
}
BENCHMARK(progressLineLatency)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void scheduleEmptyJobs(benchmark::State& state)
{
    const auto queue = JobQueue::create();
    constexpr int count = 10000;
    double scheduling = 0;
    for (auto _ : state) {
        std::latch done(count);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i)
            queue->schedule(std::make_shared<Job>(QStringLiteral("empty"), Job::logged,
                                                  [&](const std::shared_ptr<JobMonitor>&) { done.count_down(); }));
        scheduling += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        done.wait();
    }
    // Time until schedule() has returned for every job; the iteration time includes running them.
    state.counters["schedule_ms"] = scheduling / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(scheduleEmptyJobs)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
