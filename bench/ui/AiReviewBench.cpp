// AI reviews: showing a 200 KiB review (Markdown to HTML by the core, laid out in the review
// window's browser with its style sheet), and a hosted review of a 10,000-line diff, whose diff,
// prompt and request run on a worker while the event loop keeps turning. `git diff` of the same
// range is timed in the same run. Counters: p50_ms, the median; gui_stall_ms, the longest time
// the event loop went without a turn.

#include "AI/AiCodeReviewController.h"
#include "AI/OpenAiService.h"
#include "AI/ReviewBrowser.h"
#include "Git/Commands/Revision/Patches/CodeReviewDiff.h"
#include "Git/Repository/GitModule.h"
#include "Jobs/JobMonitor.h"
#include "ui/BenchApplication.h"
#include "ui/BenchGit.h"
#include "ui/GuiStallMeter.h"
#include "ui/Hosting/RecordingServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <future>

namespace {

using namespace krel;

// Headings, paragraphs, lists and fenced code, as reviews are written, to `bytes` in all.
QString reviewMarkdown(qsizetype bytes)
{
    QString text;
    // Stops after the section that reaches the size, so the text may exceed it by part of a
    // section but never ends inside one. The text is ASCII, so its character count is its UTF-8
    // byte count.
    for (int section = 1; text.size() < bytes; ++section) {
        // A single arg() fills both places: section 7 gives "7. Finding in `src/file7.cpp`".
        text += QStringLiteral("## %1. Finding in `src/file%1.cpp`\n\n").arg(section);
        text += QStringLiteral("The function **parses** the input twice; see [the docs](https://example.com/%1). "
                               "Consider caching the result, since callers ask for it in a loop.\n\n")
                    .arg(section);
        text += QStringLiteral("- first point about naming\n- second point about `errors`\n\n");
        text += QStringLiteral("```cpp\nint value%1 = compute(input);\nif (value%1 < 0)\n    return fail();\n```\n\n")
                    .arg(section);
    }
    return text;
}

// Sorts a copy, so the caller's order is kept. For an even count it takes the upper middle value,
// index 5 of 10, and an empty list gives 0 in place of an index out of range.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_Render200KiBReview(benchmark::State& state)
{
    benchApplication();
    const QString markdown = reviewMarkdown(200 * 1024);
    // The window is made, started and shown once, outside the loop, so each sample covers putting
    // the review into an existing window and laying it out.
    AiCodeReviewController window(nullptr, AiCodeReviewTarget{}, AiAgent::claude);
    window.start();
    window.show();
    std::vector<double> milliseconds;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        window.showOutput(markdown);
        // Layout of the whole page, as scrolling to its end needs it.
        benchmark::DoNotOptimize(window.webView()->document()->size());
        milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["p50_ms"] = median(milliseconds);
}
BENCHMARK(BM_Render200KiBReview)->Unit(benchmark::kMillisecond)->Iterations(10);

// A repository whose last commit changes 10,000 lines.
struct LargeDiffRepo {
    QTemporaryDir dir;
    // Full commit hashes as rev-parse prints them, without the line end. The base is the direct
    // parent of the tip.
    QString base, tip;

    LargeDiffRepo()
    {
        const QString path = dir.path();
        runBenchGit(path, {"init", "-q"});
        const auto commit = [&](const QString& prefix) {
            QFile file(path + "/big.txt");
            // Opening with WriteOnly alone truncates the file, so the second commit replaces the
            // first content and does not add to it.
            file.open(QIODevice::WriteOnly);
            for (int i = 0; i < 10000; ++i)
                file.write((prefix + QString::number(i) + '\n').toUtf8());
            // Closing flushes the buffered lines to disk before git reads the file.
            file.close();
            runBenchGit(path, {"add", "big.txt"});
            // The identity is given on the command line, so the commit does not depend on the
            // user's git configuration.
            runBenchGit(path, {"-c", "user.name=Bench", "-c", "user.email=bench@example.com", "commit", "-q", "-m", prefix});
            // Run directly because runBenchGit() reports only success, and the hash is in the
            // output.
            QProcess revParse;
            revParse.setWorkingDirectory(path);
            revParse.start("git", {"rev-parse", "HEAD"});
            revParse.waitForFinished(-1);
            return QString::fromLatin1(revParse.readAllStandardOutput()).trimmed();
        };
        base = commit("line ");
        tip = commit("changed line ");
    }
    // Built on first use and kept until the program ends, so the hosted review and the plain git
    // diff measure the same two commits. Callers fetch it before their loops, which keeps the
    // set-up out of the samples.
    static LargeDiffRepo& shared()
    {
        static LargeDiffRepo repo;
        return repo;
    }
};

// Each iteration starts the whole review on a worker, turns the event loop on this thread until
// the worker is done, and then takes its result. The time covers diff, request and reply together,
// while the meter watches only this thread.
void BM_HostedReviewOf10kLineDiff(benchmark::State& state)
{
    benchApplication();
    LargeDiffRepo& fixture = LargeDiffRepo::shared();
    krel::test::RecordingServer server([](const krel::test::RecordedRequest&) {
        return krel::test::CannedReply::json(R"({"choices":[{"message":{"content":"Looks fine."}}]})");
    });
    // This setting belongs to the service class and not to one instance, so it must point at the
    // local server before a request is made and is put back after the loop.
    OpenAiService::setApiRoot(server.url());
    const GitModule module(fixture.dir.path(), fixture.dir.path() + "/.git");
    const Sha base = *Sha::fromString(fixture.base);
    const Sha tip = *Sha::fromString(fixture.tip);
    std::vector<double> milliseconds;
    // Declared outside the loop so that one value serves the meters of all ten iterations.
    qint64 stall = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        GuiStallMeter meter(stall);
        // The explicit policy is needed: a deferred task would never report ready to the polling
        // below, and the loop would not end. The captured references hold because the result is
        // collected before the iteration closes.
        auto review = std::async(std::launch::async, [&] {
            const auto diff = git::revisions::codeReviewDiff(module, base, tip);
            auto monitor = std::make_shared<JobMonitor>();
            return OpenAiService::make(Secret("sk-bench"))->reviewCode(diff.value(), *monitor).ok();
        });
        // A zero wait only asks for the state, so this thread is never blocked on the worker. Each
        // turn of the event loop is limited to about 5 ms before asking again.
        while (review.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!review.get())
            state.SkipWithError("the review failed");
        milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    OpenAiService::setApiRoot(QUrl(QStringLiteral("https://api.openai.com")));
    state.counters["p50_ms"] = median(milliseconds);
    state.counters["gui_stall_ms"] = double(stall);
}
BENCHMARK(BM_HostedReviewOf10kLineDiff)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GitDiffOf10kLineRange(benchmark::State& state)
{
    LargeDiffRepo& fixture = LargeDiffRepo::shared();
    std::vector<double> milliseconds;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess git;
        git.setWorkingDirectory(fixture.dir.path());
        // Three dots compare the tip with the merge base of both commits. As the base is the tip's
        // parent, that merge base is the base itself, so the range is the one the hosted review
        // uses.
        git.start("git", {"diff", "--find-renames", "--no-ext-diff", "--no-color", "--submodule=short", "--unified=10",
                          fixture.base + "..." + fixture.tip});
        // No time limit. QProcess collects the output while it waits, so a large diff does not
        // block git on a full pipe.
        git.waitForFinished(-1);
        benchmark::DoNotOptimize(git.readAllStandardOutput());
        milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["p50_ms"] = median(milliseconds);
}
BENCHMARK(BM_GitDiffOf10kLineRange)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
