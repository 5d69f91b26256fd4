// Preferences: opening the preferences window on the Git pane, until the pane is on screen, and
// the longest time the event loop went without a turn while the pane's git reads (versions,
// global identity) ran. The same `git version` and `git config --global user.name` runs are
// timed beside, in the same run.

#include "Preferences/GitPreferencesController.h"
#include "Preferences/PreferencesWindowController.h"
#include "ui/BenchApplication.h"
#include "ui/GuiStallMeter.h"

#include <QElapsedTimer>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace {

using namespace krel;

void BM_OpenPreferencesOnGitPane(benchmark::State& state)
{
    benchApplication();
    qint64 longestStall = 0;
    double loadedMs = 0;
    for (auto _ : state) {
        QElapsedTimer opening;
        opening.start();
        auto* window = new PreferencesWindowController;
        window->showPreferencesWindow();
        window->showPane(QStringLiteral("git"));
        QCoreApplication::processEvents();
        state.SetIterationTime(opening.nsecsElapsed() / 1e9);
        auto* pane = static_cast<GitPreferencesController*>(window->pane(QStringLiteral("git")));
        {
            GuiStallMeter meter(longestStall);
            while (!pane->isLoaded())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        loadedMs += opening.nsecsElapsed() / 1e6;
        window->close();
        QCoreApplication::processEvents();
    }
    state.counters["until_git_answered_ms"] = loadedMs / double(state.iterations());
    state.counters["longest_gui_stall_ms"] = double(longestStall);
}
BENCHMARK(BM_OpenPreferencesOnGitPane)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_GitVersionAndGlobalName(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QStringList& arguments : {QStringList{"version"}, QStringList{"config", "--global", "user.name"}}) {
            QProcess git;
            git.start(QStringLiteral("git"), arguments);
            git.waitForFinished(-1);
        }
    }
}
BENCHMARK(BM_GitVersionAndGlobalName)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
