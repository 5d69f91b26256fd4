/*
 * Times five ways of reading a repository on the calling thread and turns four of the averages
 * into a score. `run` hands each read to `Context::measure`, which repeats it, advances the shared
 * step counter, feeds the monitor and passes snapshots to the callback; `summaryLines` then
 * reduces the times to an average. The averages must be in the context before `finish`, which
 * computes the total and the score from them. The first failure or a cancellation ends the run
 * with that error.
 */
#include "Benchmark/Benchmark.h"

#include "CoreBindings/Walks/CommitGraphCache.h"
#include "Git/Commands/Log/RevisionStorage.h"
#include "Git/Commands/Log/Log.h"
#include "Git/Commands/References/ReadReferences.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Git/Refs/ReadHead.h"
#include "Git/Repository/GitConfig.h"
#include "Jobs/JobMonitor.h"
#include "Runs/GitRequest.h"
#include "platform/Stopwatch.h"
#include "platform/UserDefaults.h"

#include <QDir>

#include <algorithm>

namespace krel {

namespace {

QString seconds(double value)
{
    return QString::asprintf("%.3f", value);
}

std::optional<ResultError> readSystemLatency(const GitModule& module)
{
    const GitResult<Sha> head = resolveHeadSha(module);
    return head.ok() ? std::nullopt : std::optional(head.error());
}

// The parsing counts towards the measured time as well as the git run; the parsed files are
// dropped, as only the duration matters.
std::optional<ResultError> readChangedFiles(const GitModule& module, std::optional<bool> hideUntrackedFiles)
{
    const GitResponse response = git::status::read(module, hideUntrackedFiles, false);
    if (!response.ok())
        return response.error();
    GetChangedFilesGitCommand().parseLines(GetChangedFilesGitCommand::records(response.value().stdoutText), {});
    return std::nullopt;
}

std::optional<ResultError> readReferences(const GitModule& module)
{
    const auto references = git::references::list(module, Subdomain(Subdomain::all));
    return references.ok() ? std::nullopt : std::optional(references.error());
}

// The same `topoOrder` goes into the log arguments and into the reader. The stopwatch here only
// traces; the time used for the average comes from `measure`, around this call.
std::optional<ResultError> readCommits(const GitModule& module, bool topoOrder, const std::shared_ptr<JobMonitor>& monitor)
{
    const Stopwatch stopwatch(QStringLiteral("GetRevisionStorageGitCommand"));
    GitRequest request;
    request.command = git::log::graphArguments(topoOrder);
    const auto storage = git::log::revisionStorageFromLog(module, request, topoOrder, false, monitor);
    stopwatch.traceElapsedTime();
    return storage.ok() ? std::nullopt : std::optional(storage.error());
}

} // namespace

Benchmark::Context::Context(std::shared_ptr<JobMonitor> monitor, Callback callback)
    : monitor_(std::move(monitor)), callback_(std::move(callback))
{
}

// Adds the line break itself, so an empty line gives a blank line in the report.
void Benchmark::Context::log(const QString& line)
{
    benchmarkLog += line + u'\n';
    monitor_->appendOutput(line + u'\n');
}

// A read not yet measured counts as 0, so the sum is complete only after the four git reads.
double Benchmark::Context::totalTime() const
{
    return systemLatency.value_or(0) + status.value_or(0) + references.value_or(0) + revisions.value_or(0);
}

// The values follow the order of the struct's members. Most have the same type, so two swapped
// ones would still compile.
BenchmarkResult Benchmark::Context::makeResult() const
{
    return BenchmarkResult{totalSteps,  currentStep, systemLatency, status, references,
                           revisions,   revisionsBt, score,         benchmarkLog};
}

void Benchmark::Context::report() const
{
    if (callback_)
        callback_(makeResult());
}

GitResult<double> Benchmark::Context::measure(const QString& title, const Read& read)
{
    // A blank line separates the reads; the first one has nothing before it.
    if (currentStep != 0)
        log(QString());
    log(title);
    QList<double> times;
    for (int run = 0; run < iterations; ++run) {
        const Stopwatch stopwatch{QString()};
        const std::optional<ResultError> failure = read();
        // Taken right after the read, so logging, monitor updates and the callback stay out of the
        // time.
        const qint64 milliseconds = stopwatch.elapsedMilliseconds();
        // Checked before the failure: a read that breaks off because of the cancellation is then
        // reported as `canceled`, not as an error.
        if (monitor_->isCanceled())
            return ResultError(ResultError::Kind::canceled);
        if (failure)
            return *failure;
        ++currentStep;
        times.append(double(milliseconds) / 1000);
        // Counted over the whole benchmark, not this read: after the first read's seven runs it is
        // 7 * 100 / 35 = 20.
        const double progress = currentStep * 100.0 / totalSteps;
        monitor_->update(progress, QStringLiteral("Benchmarking... ") + QString::asprintf("%.0f", progress) + u'%',
                         JobMonitorState::inProgress);
        report();
    }
    double average = 0;
    // The call sets `average` as it builds the lines, so the value is ready for the return below.
    for (const QString& line : summaryLines(times, average))
        log(line);
    return average;
}

// With averages adding up to 0.5 s, the average is 0.1 s and the score 10 / 0.1 = 100. The
// monitor's message shows it with one decimal, the report with three.
void Benchmark::Context::finish()
{
    log(QString());
    const double total = totalTime();
    // Five, the number of reads, although the total holds four of them: scores stay comparable.
    const double average = total / 5;
    log(QStringLiteral("Total time: ") + seconds(total) + u's');
    log(QStringLiteral("Avg test time: ") + seconds(average) + u's');
    score = 10 / average;
    log(QStringLiteral("Score = 10 / ") + seconds(average) + QStringLiteral(": ") + seconds(*score));
    monitor_->succeed(QStringLiteral("Score: ") + QString::asprintf("%.1f", *score));
}

// Works on its own copy of the times, which must hold at least two, as one is removed at each end.
// For 0.5, 0.2, 0.3, 0.4, 0.3, 0.3, 0.9 it sets 0.2 and 0.9 apart, marked with asterisks, and
// averages the other five: 1.8 / 5 = 0.36.
QStringList Benchmark::summaryLines(QList<double> times, double& average)
{
    const double minimum = removeMinimum(times);
    const double maximum = removeMaximum(times);
    QStringList middle;
    double sum = 0;
    for (const double time : times) {
        middle.append(seconds(time));
        sum += time;
    }
    average = times.isEmpty() ? 0 : sum / double(times.size());
    return {QStringLiteral("  Measurements (s): *") + seconds(maximum) + QStringLiteral(", ") +
                middle.join(QStringLiteral(", ")) + QStringLiteral(", *") + seconds(minimum),
            QStringLiteral("  Avg: ") + seconds(average) + u's'};
}

double Benchmark::removeMinimum(QList<double>& values)
{
    const auto found = std::min_element(values.begin(), values.end());
    // Copied before the erase, which invalidates the iterator. The list must not be empty, or
    // there would be nothing to read here.
    const double value = *found;
    values.erase(found);
    return value;
}

double Benchmark::removeMaximum(QList<double>& values)
{
    // max_element keeps the last of equal values; the first is wanted.
    auto found = values.begin();
    // The strict comparison stays on the first of equal values: in 3, 5, 5 the element at index 1
    // is taken out.
    for (auto it = values.begin(); it != values.end(); ++it)
        if (*it > *found)
            found = it;
    const double value = *found;
    values.erase(found);
    return value;
}

// Rounds up, with at least one page: at 10000 commits a page, 10000 gives 1, 10001 gives 2, and 0
// or a negative count gives 1. Widening before the subtraction keeps the smallest int from
// overflowing.
uint64_t Benchmark::pageCount(int maxCommitCount)
{
    const int64_t pageSize = int64_t(git::log::revisionPageSize);
    return uint64_t(std::max<int64_t>((int64_t(maxCommitCount) - 1) / pageSize + 1, 1));
}

GitResult<BenchmarkResult> Benchmark::run(const GitModulePtr& module, const std::shared_ptr<JobMonitor>& monitor,
                                          const Callback& callback)
{
    Context context(monitor, callback);
    const UserDefaults& defaults = UserDefaults::standard();
    const bool topoOrder = defaults.value(PreferenceKey::useTopologicalCommitOrder);
    const std::optional<bool> hideUntrackedFiles = module->settings().values().hideUntrackedFiles;

    const std::pair<QString, std::function<std::optional<ResultError>()>> gitReads[] = {
        {QStringLiteral("System latency:"), [&] { return readSystemLatency(*module); }},
        {QStringLiteral("Reading changed files:"), [&] { return readChangedFiles(*module, hideUntrackedFiles); }},
        {QStringLiteral("Reading branches and tags:"), [&] { return readReferences(*module); }},
        {QStringLiteral("Reading commits:"), [&] { return readCommits(*module, topoOrder, monitor); }},
    };
    // In the order of `gitReads`, as one index serves both arrays.
    std::optional<double>* averages[] = {&context.systemLatency, &context.status, &context.references,
                                         &context.revisions};
    for (size_t i = 0; i < std::size(gitReads); ++i) {
        const GitResult<double> average = context.measure(gitReads[i].first, gitReads[i].second);
        if (!average.ok())
            return average.error();
        *averages[i] = average.value();
        // The last snapshot from `measure` went out before the average was stored; this one
        // carries it.
        context.report();
    }

    // The core library reads the shared files of a linked worktree from the main repository.
    const auto config = GitConfig::read(QDir(module->mainGitDirectory()).filePath(QStringLiteral("config")));
    if (!config.ok())
        return config.error();
    const auto referenceStorage = git::references::storage(*module, *config.value());
    if (!referenceStorage.ok())
        return referenceStorage.error();
    const ReferenceStoragePtr& storage = referenceStorage.value();
    // Stays empty when the storage has no head.
    std::vector<Sha> headShas;
    if (storage->headSha())
        headShas.push_back(*storage->headSha());
    // A cache of this run's own, so the tab's filled one does not flatter the figures.
    const CommitGraphCache cache(module->path());
    const uint64_t pages = pageCount(defaults.value(PreferenceKey::maxCommitCount));
    // Configuration, references and page count are prepared above, once, so the timing covers the
    // walk alone. Its seven runs take the step count from 28 to 35, which is 100 percent.
    const GitResult<double> walk = context.measure(QStringLiteral("Reading commits bt:"), [&] {
        const auto revisions = git::log::revisionStorage(*module, *storage, topoOrder, false, pages,
                                                                     headShas, cache, monitor);
        return revisions.ok() ? std::nullopt : std::optional(revisions.error());
    });
    if (!walk.ok())
        return walk.error();
    context.revisionsBt = walk.value();
    context.report();

    // Sets the score after the last snapshot, so only the returned result holds it, not those
    // given to the callback.
    context.finish();
    return context.makeResult();
}

} // namespace krel
