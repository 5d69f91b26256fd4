#include <benchmark/benchmark.h>

// One entry point for all benchmark files of this program.
BENCHMARK_MAIN();
