#pragma once

#include <QString>

#include <optional>

namespace krel {

// A snapshot of one benchmark run; averages in seconds, each absent until its read finished.
struct BenchmarkResult {
    int steps = 35;
    int currentStep = 0;
    std::optional<double> systemLatency;
    std::optional<double> status;
    std::optional<double> references;
    std::optional<double> revisions;
    std::optional<double> revisionsBt;
    std::optional<double> score; // absent until the whole run finished
    QString benchmarkLog;
};

} // namespace krel
