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

// git in `dir` with `input` on its standard input: its standard output, nothing when it fails.
std::optional<QString> runGit(const QString& dir, const QStringList& arguments, const QByteArray& input = {});
// The same for a set-up step, which must not fail: a failure ends the program with git's message.
QString requireGit(const QString& dir, const QStringList& arguments, const QByteArray& input = {});
