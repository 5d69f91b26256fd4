#pragma once

#include "Git/GitModule.h"

#include <benchmark/benchmark.h>

#include <memory>

// The repository $BENCH_REPO names, opened; null (and the benchmark skipped) without one.
std::shared_ptr<GitModule> benchModule(benchmark::State& state);
