#include <benchmark/benchmark.h>

// The one entry point of the core benchmarks; the benchmark files register themselves.
BENCHMARK_MAIN();
