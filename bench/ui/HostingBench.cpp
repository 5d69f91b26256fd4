// The hosting services' REST layer: decoding a page of 100 repositories from its bytes, and
// whole calls against a server on 127.0.0.1 that answers at once, so that the time measured is
// the layer's own (request building, network access set-up, parsing, decoding). The counter
// p50_ms is the median of single calls.

#include "Hosting/Services/GitHub/GitHubService.h"
#include "ui/BenchApplication.h"
#include "ui/Hosting/RecordingServer.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace krel;

// The loop index gives each entry its own names and star count: entry 7 is alice/repository-7 with
// 7 stars.
QByteArray repositoryPage(int count)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("repository-%1").arg(i);
        array.append(QJsonObject { { "name", name }, { "full_name", "alice/" + name },
            { "description", "A repository with a description of ordinary length for the benchmark" },
            { "ssh_url", "git@github.com:alice/" + name + ".git" },
            { "clone_url", "https://github.com/alice/" + name + ".git" },
            { "owner",
                QJsonObject { { "login", "alice" }, { "id", 1 }, { "avatar_url", "https://avatars.example/u/1" } } },
            { "private", false }, { "stargazers_count", i } });
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

void BM_DecodeRepositoryPageOf100(benchmark::State& state)
{
    // Built once before the loop, so making the JSON is not part of the time.
    const QByteArray bytes = repositoryPage(100);
    for (auto _ : state) {
        // The bytes are parsed again in each pass, so the time covers both fromJson and the
        // decoding into GitServiceRepository values.
        RestResult<RestServiceConnection::JsonResponse> response(
            RestServiceConnection::JsonResponse { QJsonDocument::fromJson(bytes).array(), {} });
        auto page = RestServiceBase::decodeArray<GitServiceRepository>(response, &GitHubService::decodeRepository);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_DecodeRepositoryPageOf100)->Unit(benchmark::kMillisecond);

void BM_UserCallOnLoopback(benchmark::State& state)
{
    benchApplication();
    krel::test::RecordingServer server([](const krel::test::RecordedRequest&) {
        return krel::test::CannedReply::json(
            R"({"login":"alice","avatar_url":"https://avatars.example/u/1","name":"Alice"})");
    });
    // The server comes first because the service needs its address, and as a local declared
    // earlier it also outlives this pointer to the service. One service is used for all passes, so
    // its construction is not timed.
    auto service = std::make_shared<GitHubService>(std::make_shared<RestServiceConnection>(server.url()), false);
    std::vector<double> milliseconds;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto user = service->user();
        // Read before the result is checked, so the check is not in the sample. Dividing
        // nanoseconds by 1e6 gives milliseconds: 250,000 ns is 0.25.
        milliseconds.push_back(timer.nsecsElapsed() / 1e6);
        if (!user.ok())
            state.SkipWithError("the call failed");
    }
    // Only the middle element has to be in its sorted place, so a full sort is not needed. With
    // 300 samples that is index 150, the upper of the two middle values.
    std::nth_element(milliseconds.begin(), milliseconds.begin() + milliseconds.size() / 2, milliseconds.end());
    state.counters["p50_ms"] = milliseconds[milliseconds.size() / 2];
}
BENCHMARK(BM_UserCallOnLoopback)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
