#pragma once

#include "Benchmark/BenchmarkResult.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace krel {

class JobMonitor;

// Times how quickly a repository is read: one trivial git run, the status, the references, the
// commits through git and through the core library, seven runs each; the slowest and fastest are
// left out of each average, and four averages make the score. Writes a text report as it goes.
class Benchmark {
public:
    using Callback = std::function<void(const BenchmarkResult&)>;
    using Read = std::function<std::optional<ResultError>()>;

    static constexpr int iterations = 7;
    static constexpr int totalSteps = 35;

    // On a job's thread. The callback gets a snapshot after every single run, on this thread.
    static GitResult<BenchmarkResult> run(const GitModulePtr& module, const std::shared_ptr<JobMonitor>& monitor,
                                          const Callback& callback);

    // The state of one run.
    class Context {
    public:
        Context(std::shared_ptr<JobMonitor> monitor, Callback callback);

        // Appends the line to the report and to the job's output.
        void log(const QString& line);
        // Seven timed runs of `read`: their average, the read's failure, or `canceled`.
        GitResult<double> measure(const QString& title, const Read& read);
        // The totals and the score, logged and put in the monitor's final message.
        void finish();
        // The four averages the score is made of; the core library's walk is not one of them.
        double totalTime() const;
        BenchmarkResult makeResult() const;
        void report() const;

        int currentStep = 0;
        std::optional<double> systemLatency, status, references, revisions, revisionsBt, score;
        QString benchmarkLog;

    private:
        std::shared_ptr<JobMonitor> monitor_;
        Callback callback_;
    };

    // The measurements line and the average line of a read's seven times, in seconds.
    static QStringList summaryLines(QList<double> times, double& average);
    // Take out the first occurrence of the smallest (largest) value.
    static double removeMinimum(QList<double>& values);
    static double removeMaximum(QList<double>& values);

    // Pages of 10000 commits the core library's walk is asked for.
    static uint64_t pageCount(int maxCommitCount);
};

} // namespace krel
