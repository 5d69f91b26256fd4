#pragma once

#include "Git/Repository/GitModule.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

// The repository $BENCH_REPO names, opened; null (and the benchmark skipped) without one.
std::shared_ptr<krel::GitModule> benchModule(benchmark::State& state);

// The system git, a fixed identity and no user or system configuration, for benchmarks that make
// their own repositories.
void useIsolatedSystemGit();

// The counters of a benchmark that timed git's own command and ours in each iteration:
// git_ms and krel_ms a run, and ratio, ours over git's.
void reportComparedTimes(benchmark::State& state, double gitSeconds, double ourSeconds);

// git in `dir` with `input` on its standard input: its standard output, nothing when it fails.
std::optional<QString> runGit(const QString& dir, const QStringList& arguments, const QByteArray& input = {});
// The same for a set-up step, which must not fail: a failure ends the program with git's message.
QString requireGit(const QString& dir, const QStringList& arguments, const QByteArray& input = {});
