// The activity window and askpass under load. BM_HighlightOneMebibyte: styling 1 MiB of git's
// output (fetch, push and merge lines); BM_AppendSixtyFourKibibytesATick: one refresh of the
// window while the selected job's output grows by 64 KiB, with 1 MiB already shown;
// BM_AskPassRoundTrip: git's askpass helper answered from the keychain (p50 of the runs), with
// the helper's bare start (BM_AskPassHelperStartAlone) and `git --version` for scale. Needs a
// session bus with a Secret Service (scripts/run-tests sets one up).

#include "ui/BenchApplication.h"
#include "Activity/ActivityManagerController.h"
#include "Jobs/JobQueue.h"
#include "Runs/Environment/AppResources.h"
#include "Widgets/TextViews/GitOutputHighlighter.h"
#include "platform/Keychain/KeychainManager.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "support/HelperBus.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace krel;

namespace {

// Two kinds of load are measured here. Text repeated by gitOutput() feeds the highlighter and the
// activity window, whose job is held open by an atomic flag until the loop is done. The process
// timings go through runServed(), which keeps the event loop turning, and reportMedian(), so the
// askpass round trip, the bare helper and git are clocked alike. The round trip needs its bus
// helper and a stored passphrase in place before the helper program starts.
QString gitOutput(qsizetype size)
{
    const QString block = QStringLiteral(
        "$ git fetch origin\nremote: Enumerating objects: 42, done.\nremote: Counting objects: 100% (42/42), done.\n"
        "Receiving objects: 100% (42/42), 8.31 KiB | 8.31 MiB/s, done.\n"
        "From https://example.com/team/project\n   1a2b3c4..5d6e7f8  main       -> origin/main\n"
        " * [new branch]      feature/x  -> origin/feature/x\nAuto-merging src/file.cpp\n"
        "CONFLICT (content): Merge conflict in src/file.cpp\nAutomatic merge failed; fix conflicts and then commit the result.\n"
        "hint: Waiting for your editor to close the file...\nwarning: redirecting to https://example.com/x.git/\n"
        "Everything up-to-date\n");
    QString text;
    // The loop below can pass the wanted size by less than one block, so this capacity covers the
    // longest text without reallocating.
    text.reserve(size + block.size());
    while (text.size() < size)
        text += block;
    // Cuts to the exact length, which may fall in the middle of a line. The text is ASCII, so
    // characters and UTF-8 bytes agree: 1 << 20 gives 1,048,576 of both.
    return text.left(size);
}

void BM_HighlightOneMebibyte(benchmark::State& state)
{
    benchApplication();
    const QString output = gitOutput(1 << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(GitOutputHighlighter::highlight(output));
}
BENCHMARK(BM_HighlightOneMebibyte)->Unit(benchmark::kMillisecond);

void BM_AppendSixtyFourKibibytesATick(benchmark::State& state)
{
    benchApplication();
    // Stored before the controller is made, since the controller is handed these same defaults.
    krel::UserDefaults::standard().set(krel::PreferenceKey::activityManagerViewMode, 1);
    auto queue = krel::JobQueue::create();
    // Atomic because the job's function polls it on another thread while this one sets it.
    std::atomic<bool> release{false};
    // The job writes nothing itself and only sleeps until released. The output comes from the
    // calls below, so the amount added before each refresh is exact.
    auto job = std::make_shared<krel::Job>(QStringLiteral("Fetch"), krel::Job::logged,
                                           [&](const std::shared_ptr<krel::JobMonitor>&) {
                                               while (!release)
                                                   std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                           });
    queue->schedule(job);
    krel::ActivityManagerController controller(queue, krel::UserDefaults::standard());
    controller.resize(800, 500);
    controller.show();
    job->monitor()->appendOutput(gitOutput(1 << 20));
    // Takes in the first mebibyte before the loop, so that its cost does not fall on the first
    // measured refresh.
    controller.refresh(true);
    // 64 << 10 is 65,536 characters. Twenty iterations add 1.25 MiB, so the output grows from 1
    // MiB to 2.25 MiB during the run.
    const QString chunk = gitOutput(64 << 10);
    for (auto _ : state) {
        // Appending is left out of the time, which then covers the refresh alone.
        state.PauseTiming();
        job->monitor()->appendOutput(chunk);
        state.ResumeTiming();
        controller.refresh(true);
    }
    // Lets the job's function return; until then it would go on sleeping in 1 ms steps.
    release = true;
}
BENCHMARK(BM_AppendSixtyFourKibibytesATick)->Unit(benchmark::kMillisecond)->Iterations(20);

// Runs the program and serves the event loop (the askpass answer comes through it) until it ends.
qint64 runServed(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    process.setProcessEnvironment(environment);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    loop.exec();
    return clock.nsecsElapsed();
}

// Sorts its own copy of the times and takes index size / 2, so 50 runs give the 26th smallest.
// Nanoseconds become milliseconds: 12,500,000 is reported as 12.5. The list must not be empty.
void reportMedian(benchmark::State& state, std::vector<qint64> nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    state.counters["p50_ms"] = double(nanoseconds[nanoseconds.size() / 2]) / 1e6;
}

void BM_AskPassRoundTrip(benchmark::State& state)
{
    benchApplication();
    // Checked before the bus helper is built, so a session without a bus is skipped.
    if (!QDBusConnection::sessionBus().isConnected()) {
        state.SkipWithError("no session bus");
        return;
    }
    krel::test::HelperBus bus;
    const QString key = QStringLiteral("/tmp/krel-bench-key/id");
    krel::KeychainManager::setSshPassphrase(key, QStringLiteral("bench passphrase"));
    // Reading the passphrase back is the test that storing it worked, as the call above is not
    // checked by itself.
    if (!krel::KeychainManager::getSshPassphrase(key)) {
        state.SkipWithError("no Secret Service");
        return;
    }
    const QString helper = krel::AppResources::askPassHelperPath();
    // The prompt follows OpenSSH's wording and quotes the same key path under which the passphrase
    // was stored.
    const QStringList prompt{"Enter passphrase for key '" + key + "': "};
    std::vector<qint64> times;
    for (auto _ : state)
        times.push_back(runServed(helper, prompt, bus.childEnvironment()));
    reportMedian(state, times);
}
BENCHMARK(BM_AskPassRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_AskPassHelperStartAlone(benchmark::State& state)
{
    benchApplication();
    // A copy of this process's environment, so the removal below affects only the helper.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("KrelProcessId")); // ends at once, without a call
    std::vector<qint64> times;
    for (auto _ : state)
        times.push_back(runServed(krel::AppResources::askPassHelperPath(), {QStringLiteral("x")}, environment));
    reportMedian(state, times);
}
BENCHMARK(BM_AskPassHelperStartAlone)->Unit(benchmark::kMillisecond)->Iterations(50);

// Runs git through the same event loop and clock as the helper, so that the medians can be
// compared directly. The nested loop is also why the application object is needed here.
void BM_GitVersionForScale(benchmark::State& state)
{
    benchApplication();
    std::vector<qint64> times;
    for (auto _ : state)
        times.push_back(runServed(QStringLiteral("git"), {QStringLiteral("--version")}, QProcessEnvironment::systemEnvironment()));
    reportMedian(state, times);
}
BENCHMARK(BM_GitVersionForScale)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
