// A custom command whose script prints 10 MiB. The run happens on a job's worker thread
// (BM_ScriptStreamedToHandler: the handler a job feeds, against bash writing to a pipe alone);
// the GUI thread only fills the output window (BM_OutputWindowFill): the time until the window is
// shown with its first text, and the longest stretch the GUI thread is held while the rest goes
// in (a 1 ms timer ticks throughout).

#include "ui/BenchApplication.h"
#include "ui/GuiStallMeter.h"
#include "CustomCommands/CustomCommandResultController.h"
#include "Runs/GitRequest.h"
#include "Runs/Output/ProcessOutputHandler.h"

#include <QDir>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

QString printMebibytes(int64_t count)
{
    return QStringLiteral("head -c %1 /dev/zero | tr '\\0' x | fold -w 99").arg(count << 20);
}

void BM_ScriptStreamedToHandler(benchmark::State& state)
{
    const krel::GitRequest request{QStringLiteral("/bin/bash"), QDir::tempPath(), {"-c", printMebibytes(10)}, {}, std::nullopt};
    for (auto _ : state) {
        krel::ProcessOutputHandler handler(std::make_shared<krel::JobMonitor>());
        benchmark::DoNotOptimize(request.run(krel::RunOptions::streamedTo(handler)));
    }
}
BENCHMARK(BM_ScriptStreamedToHandler)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScriptAloneForScale(benchmark::State& state)
{
    const krel::GitRequest request{QStringLiteral("/bin/bash"), QDir::tempPath(), {"-c", printMebibytes(10)}, {}, std::nullopt};
    for (auto _ : state)
        benchmark::DoNotOptimize(request.run());
}
BENCHMARK(BM_ScriptAloneForScale)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OutputWindowFill(benchmark::State& state)
{
    benchApplication();
    QString line(99, u'x');
    line += u'\n';
    const QString text = line.repeated(int((10 << 20) / line.size()));
    qint64 longestStall = 0;
    qint64 opening = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        krel::CustomCommandResultController sheet(QStringLiteral("Print"), QStringLiteral("/bin/bash"),
                                                  krel::GitOutput{text, {}, {}});
        sheet.show();
        QCoreApplication::processEvents();
        opening = std::max(opening, clock.elapsed());
        const GuiStallMeter meter(longestStall);
        while (!sheet.isOutputComplete())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    state.counters["window_opens_ms"] = double(opening);
    state.counters["longest_gui_stall_ms"] = double(longestStall);
}
BENCHMARK(BM_OutputWindowFill)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
