/*
 * Checks the benchmark without its sheet, from arithmetic to whole runs. The summary tests feed
 * fixed times to the averaging, the score and the page count, so their texts can be compared
 * exactly. The run tests share one repository and a linked worktree, built once for the suite, and
 * go through run(), which collects each snapshot with the monitor's message beside it. Real times
 * vary, so those tests check the log's shape, the step counts and which values are filled in, not
 * the figures.
 */
#include "Benchmark/Benchmark.h"
#include "Git/Commands/Log/Log.h"
#include "Jobs/JobMonitor.h"
#include "support/TestRepo.h"
#include "ui/UiApplication.h"
#include "support/TestWaitsHere.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace krel;
using namespace krel::test;

namespace {

TEST(BenchmarkSummary, TheSlowestOpensTheFastestClosesAndTheFiveBetweenAreAveraged)
{
    // In the first case 0.052 and 0.025 are set apart and starred, and the other five keep their
    // order: 0.151 / 5 = 0.0302, shown as 0.030. Averaging all seven would give 0.033. The second
    // case shows that equal times still lose just one at each end.
    const struct {
        QList<double> times;
        QString measurements;
        QString average;
    } cases[] = {
        {{0.052, 0.031, 0.029, 0.025, 0.030, 0.033, 0.028},
         "  Measurements (s): *0.052, 0.031, 0.029, 0.030, 0.033, 0.028, *0.025",
         "  Avg: 0.030s"},
        {{0.020, 0.020, 0.020, 0.020, 0.020, 0.020, 0.020},
         "  Measurements (s): *0.020, 0.020, 0.020, 0.020, 0.020, 0.020, *0.020",
         "  Avg: 0.020s"},
    };
    for (const auto& [times, measurements, average] : cases) {
        double value = 0;
        EXPECT_EQ(Benchmark::summaryLines(times, value), (QStringList{measurements, average}));
    }
    // Each call takes out a single value and changes the list in place: one 1 goes, then one 3,
    // and the other pair stays.
    QList<double> equal{1, 3, 1, 3};
    EXPECT_EQ(Benchmark::removeMinimum(equal), 1);
    EXPECT_EQ(Benchmark::removeMaximum(equal), 3);
    EXPECT_EQ(equal, (QList<double>{1, 3}));
}

TEST(BenchmarkSummary, TheScoreDividesByFiveReadsWhateverTheCoreLibraryMeasured)
{
    auto monitor = std::make_shared<JobMonitor>();
    Benchmark::Context context(monitor, {});
    context.systemLatency = 0.010;
    context.status = 0.100;
    context.references = 0.050;
    context.revisions = 0.200;
    // Far larger than the rest, so it would show at once if it were counted in the total.
    context.revisionsBt = 9.0;
    context.finish();
    // 0.010 + 0.100 + 0.050 + 0.200 = 0.360, then 0.360 / 5 = 0.072 and 10 / 0.072 = 138.889. The
    // monitor's message rounds the same score to one decimal.
    EXPECT_EQ(context.benchmarkLog, "\nTotal time: 0.360s\nAvg test time: 0.072s\nScore = 10 / 0.072: 138.889\n");
    EXPECT_EQ(monitor->output(), context.benchmarkLog);
    EXPECT_EQ(monitor->progressMessage(), "Score: 138.9");
    EXPECT_EQ(monitor->progress(), 100);
    EXPECT_EQ(monitor->state(), JobMonitorState::succeeded);
}

TEST(BenchmarkSummary, PagesAndOrderFollowTheSettings)
{
    // A page holds 10000 commits, as in --max-count below, and a part page counts as a whole one:
    // 100001 needs 11.
    for (const auto& [maxCommitCount, pages] : {std::pair{100000, 10u}, std::pair{100001, 11u}, std::pair{1, 1u}})
        EXPECT_EQ(Benchmark::pageCount(maxCommitCount), pages) << maxCommitCount;
    EXPECT_EQ(git::log::graphArguments(true),
              (QStringList{"log", "HEAD", "--branches", "--remotes", "--tags", "--max-count=10000",
                           "--no-show-signature", "--topo-order", "--pretty=format:%H%P", "--"}));
    // Index 7 is the order option, the one argument compared for this setting.
    EXPECT_EQ(git::log::graphArguments(false)[7], "--date-order");
}

class BenchmarkRunTest : public ::testing::Test {
protected:
    // Built once for all tests of the suite, so a test must leave the repository and its worktree
    // as it found them.
    static void SetUpTestSuite()
    {
        uiApplication();
        repo_ = new TestRepo;
        repo_->commit("first", {{"a.txt", "a"}});
        repo_->branch("topic");
        repo_->commit("second", {{"b.txt", "b"}});
        repo_->tag("v1");
        worktreeFolder_ = new TempDir;
        worktree_ = worktreeFolder_->file("linked");
        repo_->addWorktree(worktree_, "linked");
    }
    static void TearDownTestSuite()
    {
        delete worktreeFolder_;
        delete repo_;
    }

    struct Run {
        // Starts as an error, so an outcome that was never assigned cannot pass for a success.
        GitResult<BenchmarkResult> outcome = ResultError(ResultError::Kind::unknown);
        std::vector<BenchmarkResult> snapshots;
        QStringList messages; // the monitor's message at each snapshot
    };
    static Run run(const std::string& path, std::function<void(const BenchmarkResult&, JobMonitor&)> watch = {})
    {
        Run result;
        auto monitor = std::make_shared<JobMonitor>();
        // The application runs it as a job; here the test waits for it.
        const TestWaitsHere testWaits;
        // The callback refers to locals of this function, so it must not be called once
        // Benchmark::run has returned.
        result.outcome = Benchmark::run(GitModule::locate(QString::fromStdString(path)), monitor,
                                        [&](const BenchmarkResult& snapshot) {
                                            result.snapshots.push_back(snapshot);
                                            result.messages.append(monitor->progressMessage().value_or(QString()));
                                            // Called after the snapshot is stored, so a snapshot
                                            // on which `watch` cancels is still in the list.
                                            if (watch)
                                                watch(snapshot, *monitor);
                                        });
        return result;
    }

    static inline TestRepo* repo_ = nullptr;
    static inline TempDir* worktreeFolder_ = nullptr;
    static inline std::string worktree_;
};

TEST_F(BenchmarkRunTest, ARepositoryAndItsLinkedWorktreeAreMeasuredInThirtyFiveRuns)
{
    // One starred time, five plain and one starred: the seven runs of a read. Five reads of seven
    // give the 35 steps.
    const QRegularExpression measurements(QStringLiteral(R"(^  Measurements \(s\): \*\d+\.\d{3}(, \d+\.\d{3}){5}, \*\d+\.\d{3}$)"));
    const QRegularExpression average(QStringLiteral(R"(^  Avg: \d+\.\d{3}s$)"));
    for (const std::string& path : {repo_->path(), worktree_}) {
        const Run result = run(path);
        ASSERT_TRUE(result.outcome.ok()) << result.outcome.error().description().toStdString();
        const BenchmarkResult& final = result.outcome.value();
        EXPECT_EQ(final.steps, 35);
        EXPECT_EQ(final.currentStep, 35);
        for (const auto& value : {final.systemLatency, final.status, final.references, final.revisions,
                                  final.revisionsBt, final.score})
            EXPECT_TRUE(value.has_value());
        // One snapshot per run and one per finished read; the last state goes only to the caller.
        EXPECT_EQ(result.snapshots.size(), 40u);
        // The score exists only in the returned result. The messages count steps: 1 of 35 is 2.86,
        // shown as 3%.
        EXPECT_FALSE(result.snapshots.back().score);
        EXPECT_EQ(result.messages.first(), "Benchmarking... 3%");
        EXPECT_EQ(result.messages.last(), "Benchmarking... 100%");

        ASSERT_TRUE(final.benchmarkLog.endsWith(u'\n'));
        // The last newline is cut so that split() adds no empty line at the end. Five reads of
        // four lines and three closing lines make 23; the blank line after the fifth read is the
        // newline that opens the closing text.
        const QStringList lines = final.benchmarkLog.chopped(1).split(u'\n');
        ASSERT_EQ(lines.size(), 23);
        const QStringList titles{"System latency:", "Reading changed files:", "Reading branches and tags:",
                                 "Reading commits:", "Reading commits bt:"};
        for (int read = 0; read < 5; ++read) {
            const int first = read * 4;
            EXPECT_EQ(lines[first], titles[read]);
            EXPECT_TRUE(measurements.match(lines[first + 1]).hasMatch()) << lines[first + 1].toStdString();
            EXPECT_TRUE(average.match(lines[first + 2]).hasMatch()) << lines[first + 2].toStdString();
            EXPECT_EQ(lines[first + 3], "");
        }
        EXPECT_TRUE(lines[20].startsWith("Total time: "));
        EXPECT_TRUE(lines[21].startsWith("Avg test time: "));
        EXPECT_TRUE(lines[22].startsWith("Score = 10 / "));
    }
}

TEST_F(BenchmarkRunTest, ACancelDuringTheStatusReadEndsTheRunAfterThatRun)
{
    const Run result = run(repo_->path(), [](const BenchmarkResult& snapshot, JobMonitor& monitor) {
        // Steps 1 to 7 are the latency runs, so step 8 is the first of the status read: latency
        // already has its value, and status, with six runs to go, has none.
        if (snapshot.currentStep == 8)
            monitor.cancel();
    });
    ASSERT_FALSE(result.outcome.ok());
    EXPECT_EQ(result.outcome.error().kind, ResultError::Kind::canceled);
    const BenchmarkResult& last = result.snapshots.back();
    // No snapshot follows the one that cancelled.
    EXPECT_EQ(last.currentStep, 8);
    EXPECT_TRUE(last.systemLatency);
    EXPECT_FALSE(last.status);
}

TEST_F(BenchmarkRunTest, ARepositoryWithoutCommitsFailsInTheFirstRead)
{
    TestRepo empty;
    const Run result = run(empty.path());
    ASSERT_FALSE(result.outcome.ok());
    // The failure must be told apart from a cancel, which has a kind of its own.
    EXPECT_NE(result.outcome.error().kind, ResultError::Kind::canceled);
    // Not even the first run reported a step.
    EXPECT_TRUE(result.snapshots.empty());
}

} // namespace
