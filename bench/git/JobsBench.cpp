/*
 * Measures what running a process and queueing a job cost apart from git's own work: the
 * throughput of streamed output, the delay of a progress line on its way to its handler, and the
 * scheduling of empty jobs. The first two build their requests with script(), which puts /bin/sh
 * in git's place. Their handlers run while request.run() is in progress, and the results are read
 * only after it has returned.
 */
#include "Jobs/JobQueue.h"
#include "Runs/Environment/GitRunSettings.h"
#include "Runs/GitRequest.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <algorithm>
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
    // The shell is set in the current settings and not in the returned request, so calling this
    // affects more than that one request.
    auto settings = GitRunSettings::current();
    settings.gitInstance = GitInstance::custom(QStringLiteral("/bin/sh"));
    GitRunSettings::set(settings);
    GitRequest request;
    request.command = QStringList{"-c", text};
    return request;
}

// head cuts the endless output of yes at exactly outputBytes, which keeps the reported throughput
// exact. At 57 bytes a line that is about 3.5 million lines, the last one cut short.
const QString bigOutput = QStringLiteral("yes 'abcdef0123456789 commit message line of a typical length' | head -c %1")
                              .arg(outputBytes);

void streamedRunThroughput(benchmark::State& state)
{
    const auto request = script(bigOutput);
    const auto monitor = std::make_shared<JobMonitor>();
    for (auto _ : state) {
        int64_t lines = 0;
        const auto result = request.run({.monitor = monitor,
                                         .out = StreamOutput::lines([&](const QString&) { ++lines; }),
                                         .err = StreamOutput::lines([](const QString&) {}),
                                         .envPathMode = EnvPathMode::parent});
        if (!result.ok())
            state.SkipWithError("run failed");
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * outputBytes);
}
// Much of the work happens in the child processes, which the CPU time of this thread would leave
// out, so real time is used.
BENCHMARK(streamedRunThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

// Progress lines go through a child (cat) that passes them on as they come; each carries the
// time it was written, so the handler sees how long the line took to reach it.
void progressLineLatency(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray fifo = (dir.path() + "/progress").toLocal8Bit();
    ::mkfifo(fifo.constData(), 0600);
    const auto request = script("cat '" + QString::fromLocal8Bit(fifo) + "' >&2");
    const auto nowNs = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    std::vector<double> latencies;
    std::mutex mutex;
    for (auto _ : state) {
        std::thread run([&] {
            const auto result = request.run({.err = StreamOutput::lines([&](const QString& line) {
                                                 const auto now = nowNs();
                                                 // For "Receiving objects: 123" the fields from index
                                                 // 2 on are "123"; trimming removes a line ending
                                                 // that may still be attached. Both stamps come from
                                                 // the steady clock of this same process, so their
                                                 // difference is the delay.
                                                 const qint64 stamp = line.section(' ', 2).trimmed().toLongLong();
                                                 std::lock_guard lock(mutex);
                                                 latencies.push_back(double(now - stamp) / 1e6);
                                             }),
                                             .envPathMode = EnvPathMode::parent});
            if (!result.ok())
                state.SkipWithError("run failed");
        });
        // Opening a fifo for writing blocks until a reader has it open. The run that starts cat
        // therefore has to be on another thread already.
        const int fd = ::open(fifo.constData(), O_WRONLY);
        for (int i = 0; i < 50; ++i) {
            const QByteArray line = "Receiving objects: " + QByteArray::number(nowNs()) + '\r';
            if (::write(fd, line.constData(), size_t(line.size())) < 0)
                break;
            // The pause lets each line travel alone; lines written back to back could arrive
            // together and blur the single delays.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::close(fd);
        // Has to follow the close, which gives cat its end of file; before it the run would not
        // end and the join would wait forever. After the join latencies can be read without the
        // lock.
        run.join();
    }
    double worst = 0, sum = 0;
    for (double l : latencies) {
        worst = std::max(worst, l);
        sum += l;
    }
    state.counters["mean_ms"] = latencies.empty() ? 0 : sum / double(latencies.size());
    state.counters["max_ms"] = worst;
    std::sort(latencies.begin(), latencies.end());
    // Three iterations of 50 lines give up to 150 values; index 75 of the sorted list is then the
    // upper of the two middle ones.
    state.counters["median_ms"] = latencies.empty() ? 0 : latencies[latencies.size() / 2];
}
// The iteration time is mostly the 50 pauses of 5 ms, at least 250 ms, so the counters carry the
// result.
BENCHMARK(progressLineLatency)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void scheduleEmptyJobs(benchmark::State& state)
{
    const auto queue = JobQueue::create();
    constexpr int count = 10000;
    double scheduling = 0;
    for (auto _ : state) {
        // A latch cannot be reset, so each iteration has its own. The jobs hold it by reference,
        // and the wait below keeps it alive until all of them have counted down.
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
