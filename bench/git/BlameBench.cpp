// Blame of a 10,000-line file with 2,000 commits in its history, against git blame reading the
// same porcelain output in the same run: what the blame window waits for.

#include "BenchRepository.h"
#include "git/BlameHistory.h"
#include "Git/Commands/Blame/GetBlameGitCommand.h"
#include "Git/Repository/GitModule.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace krel;

namespace {

QString repository()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        requireGit(dir.path(), { "init", "-q", "-b", "main" });
        requireGit(dir.path(), { "fast-import", "--quiet" }, blameBench::history());
        requireGit(dir.path(), { "checkout", "-q", "main" });
        return true;
    }();
    (void)made;
    return dir.path();
}

void BM_BlameGit(benchmark::State& state)
{
    const QString dir = repository();
    for (auto _ : state) {
        const QString output = requireGit(dir, { "blame", "--porcelain", "--", blameBench::blamedFile });
        benchmark::DoNotOptimize(output.size());
    }
}
BENCHMARK(BM_BlameGit)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BlameKrel(benchmark::State& state)
{
    const QString dir = repository();
    const GitModule module(dir, dir + "/.git");
    const GetBlameGitCommand command;
    size_t chunks = 0;
    for (auto _ : state) {
        const auto result = command.execute(module, blameBench::blamedFile, std::nullopt);
        if (!result.ok()) {
            // The library keeps the text, not a copy.
            static QByteArray error;
            error = result.error().description().toUtf8();
            state.SkipWithError(error.constData());
            return;
        }
        chunks = result.value().size();
    }
    state.counters["chunks"] = double(chunks);
}
BENCHMARK(BM_BlameKrel)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
