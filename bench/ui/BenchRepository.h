#pragma once

#include "ui/BenchApplication.h"
#include "Git/Commands/Repository/Repository.h"

#include <QCoreApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <string>

// The repository $BENCH_REPO (or the variable named) names, opened; null (and the benchmark
// skipped) without one.
inline krel::GitModulePtr benchRepository(benchmark::State& state, const std::string& variable = "BENCH_REPO")
{
    const char* path = std::getenv(variable.c_str());
    if (!path) {
        state.SkipWithError((variable + " is not set").c_str());
        return nullptr;
    }
    benchApplication();
    const auto module = krel::git::repository::open(QString::fromLocal8Bit(path));
    if (!module.ok()) {
        state.SkipWithError((variable + " is not a repository").c_str());
        return nullptr;
    }
    return module.value();
}

// The file of $BENCH_REPO whose history is measured: $BENCH_FILE, else one of every
// bench/make-repo history.
inline QString benchFile()
{
    const QByteArray file = qgetenv("BENCH_FILE");
    return file.isEmpty() ? QStringLiteral("src/dir0/file0.txt") : QString::fromLocal8Bit(file);
}

// Runs the event loop until `done` holds. It sleeps between events, so the wait takes no CPU
// from the work it waits for (processEvents with a time limit never sleeps); the tick wakes it
// for a condition that no event announces.
inline void waitUntil(const std::function<bool()>& done)
{
    QTimer tick;
    tick.start(5);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
