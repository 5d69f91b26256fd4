// Throughput of the small shared helpers on the paths that run per row or per avatar.

#include "platform/LRUCache.h"
#include "platform/MD5Digest.h"
#include "platform/Redact.h"
#include "platform/StringHelper.h"

#include <QByteArray>
#include <QString>
#include <benchmark/benchmark.h>

static void BM_MD5OfEmailAddress(benchmark::State& state)
{
    const QString email = QStringLiteral("someone.with.a.long.name@example.com");
    for (auto _ : state)
        benchmark::DoNotOptimize(krel::MD5Digest::ofText(email).rawValue());
}
BENCHMARK(BM_MD5OfEmailAddress);

static void BM_MD5OfMegabyte(benchmark::State& state)
{
    const QByteArray data(1 << 20, 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(krel::MD5Digest(data));
    // Lets the report give bytes per second: each iteration digests 1 << 20 = 1,048,576 bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}
BENCHMARK(BM_MD5OfMegabyte);

static void BM_LRUCacheRevisionRows(benchmark::State& state)
{
    krel::LRUCache<int, int> cache(400);
    int i = 0;
    // i is already incremented when either branch reads it: i = 310 gives the new key 311, i = 311
    // gives 312 % 300 = 12. Any 300 steps in a row touch at most 300 different keys, which fit in
    // the 400 entries, so the recurring rows can stay cached while new ones push out old ones.
    for (auto _ : state) {
        // scrolling: mostly hits around the visible rows, a new row now and then
        const int key = (i++ % 10 == 0) ? i : i % 300;
        if (!cache.value(key))
            cache.setValue(key, key);
    }
}
BENCHMARK(BM_LRUCacheRevisionRows);

static void BM_RedactLogLine(benchmark::State& state)
{
    const QString line = QStringLiteral("git fetch --prune origin refs/heads/main:refs/remotes/origin/main took 350 ms");
    for (auto _ : state)
        benchmark::DoNotOptimize(krel::redactSecrets(line));
}
BENCHMARK(BM_RedactLogLine);

static void BM_RewrapCommitMessage(benchmark::State& state)
{
    // 40 times 53 characters make one line of 2,120 without a break, so wrapping at 72 has to
    // produce at least 30 lines.
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("Some words of a long commit message body that wraps. ");
    for (auto _ : state)
        benchmark::DoNotOptimize(krel::StringHelper::rewrapText(text, 72));
}
BENCHMARK(BM_RewrapCommitMessage);

BENCHMARK_MAIN();
