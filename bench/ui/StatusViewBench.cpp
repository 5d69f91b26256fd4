// The toolbar status views of 10 main windows with 5 tabs each, every tab running a job: the
// GUI-thread time of one round of their 0.2 s ticks (every view reads its window's job queue,
// job and monitor and sets its texts), with the windows shown and with them hidden.

#include "ui/BenchApplication.h"
#include "Jobs/JobQueue.h"
#include "Toolbar/RepositoryStatusView.h"
#include "Toolbar/ToolbarManager.h"
#include "Git/Commands/Repository/Repository.h"
#include "Window/KrelWindowController.h"
#include "Window/MainWindow.h"
#include "Window/WindowManager.h"

#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Ten windows of five tabs make 50 tabs and 50 jobs, but a tick walks the windows, so a round
// makes at most 10 view updates.
constexpr int windowCount = 10;
constexpr int tabsPerWindow = 5;

// True only if git ends within 30 seconds with exit code 0. The -c pairs stand before the
// subcommand, where git takes them, and let the commit work on a machine with no identity
// configured.
bool runGit(const QString& directory, const QStringList& arguments)
{
    QProcess git;
    git.setWorkingDirectory(directory);
    git.start(QStringLiteral("git"), QStringList{QStringLiteral("-c"), QStringLiteral("user.name=Bench"),
                                                  QStringLiteral("-c"), QStringLiteral("user.email=b@example.com")} +
                                          arguments);
    return git.waitForFinished(30000) && git.exitCode() == 0;
}

// Owns all that a run needs. The jobs hold `this` and read `stop`, so the object must stay in
// place and outlive them. The repository is declared first and so is removed last, after the
// manager whose tabs show it.
struct Windows {
    QTemporaryDir repository;
    krel::WindowManager manager;
    std::vector<krel::MainWindow*> windows;
    std::vector<std::shared_ptr<krel::Job>> jobs;
    std::atomic<bool> stop{false};

    bool open()
    {
        benchApplication();
        const QString path = repository.path();
        // The empty commit gives HEAD something to point at. A failure here returns before any
        // window or job exists, which leaves the destructor nothing to wait for.
        if (!runGit(path, {QStringLiteral("init"), QStringLiteral("-q")}) ||
            !runGit(path, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"),
                           QStringLiteral("-m"), QStringLiteral("first")}))
            return false;
        const auto module = krel::git::repository::open(path);
        if (!module.ok())
            return false;
        for (int w = 0; w < windowCount; ++w) {
            krel::KrelWindowController* first = manager.openNewWindow();
            // Counts from 1 because the new window already brings its first tab: t runs from 1 to
            // 4 and adds the other four.
            for (int t = 1; t < tabsPerWindow; ++t)
                manager.openNewTab(first);
            krel::MainWindow* window = first->mainWindow();
            for (krel::KrelWindowController* tab : window->tabWindows()) {
                tab->showRepository(module.value(), false);
                auto job = std::make_shared<krel::Job>(
                    QStringLiteral("Fetch"), krel::Job::foreground,
                    [this](const std::shared_ptr<krel::JobMonitor>& monitor) {
                        // The step goes from 0 to 99 and wraps, so the job never ends by itself
                        // and only `stop` lets it out. At step 42 the text is "Receiving objects:
                        // 42%".
                        for (int step = 0; !stop; step = (step + 1) % 100) {
                            monitor->update(step, QStringLiteral("Receiving objects: %1%").arg(step),
                                            krel::JobMonitorState::inProgress);
                            std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        }
                    });
                tab->jobQueue()->schedule(job);
                jobs.push_back(job);
            }
            window->show();
            windows.push_back(window);
        }
        return true;
    }
    ~Windows()
    {
        // Must come before the wait, which would otherwise never end. The wait must come before
        // the windows close and the members go, as running jobs still read `stop`. It sleeps
        // without turning the event loop, so a job has to finish without the GUI thread's help.
        stop = true;
        for (const auto& job : jobs)
            while (job->status() != krel::Job::Status::finished)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        manager.closeAllWindows();
    }
    // One tick of every view, as their timers run it.
    void tick()
    {
        for (krel::MainWindow* window : windows) {
            krel::RepositoryStatusView* view = window->toolbarManager()->statusView();
            // A view in a window that is not visible costs only this test, which is what the
            // hidden variant measures.
            if (view->isWindowVisible())
                view->update();
        }
    }
};

void BM_StatusTicksOfTenWindowsShown(benchmark::State& state)
{
    Windows windows;
    if (!windows.open()) {
        state.SkipWithError("cannot make the windows");
        return;
    }
    // Takes the events left over from opening the windows, so that they do not fall between the
    // first ticks.
    QCoreApplication::processEvents();
    for (auto _ : state) {
        windows.tick();
        state.PauseTiming();
        QCoreApplication::processEvents(); // the monitors move on between ticks
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StatusTicksOfTenWindowsShown)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_StatusTicksOfTenWindowsHidden(benchmark::State& state)
{
    Windows windows;
    if (!windows.open()) {
        state.SkipWithError("cannot make the windows");
        return;
    }
    // open() shows every window, so they are hidden afterwards, with the jobs still running.
    for (krel::MainWindow* window : windows.windows)
        window->hide();
    QCoreApplication::processEvents();
    for (auto _ : state)
        windows.tick();
}
BENCHMARK(BM_StatusTicksOfTenWindowsHidden)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
