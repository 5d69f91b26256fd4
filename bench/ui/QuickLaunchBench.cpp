// The quick-launch palette's file argument: ranking a repository's paths on every keystroke, and
// reading them (git ls-files plus what the matcher needs) when the argument comes up.

#include "ui/BenchRepository.h"

#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "QuickLaunch/Providers/FuzzyMatcher.h"
#include "QuickLaunch/Providers/RepositoryFileCommandProvider.h"

using namespace krel;

namespace {

constexpr int quickLaunchBenchFileCount = 100000;

// The tracked files of $BENCH_REPO, repeated under "copyN/" folders up to 100,000 paths.
const krel::RepositoryFileCommandProvider::Listing& quickLaunchBenchFiles(benchmark::State& state)
{
    static krel::RepositoryFileCommandProvider::Listing files;
    if (!files.files.empty())
        return files;
    const GitModulePtr module = benchRepository(state);
    if (!module)
        return files;
    const auto listed = git::workingDirectory::trackedFiles(*module);
    if (!listed.ok() || listed.value().isEmpty()) {
        state.SkipWithError("no tracked files");
        return files;
    }
    QStringList paths;
    for (int copy = 0; paths.size() < quickLaunchBenchFileCount; ++copy)
        for (const QString& path : listed.value())
            if (paths.size() < quickLaunchBenchFileCount)
                paths.append(copy ? QStringLiteral("copy%1/").arg(copy) + path : path);
    files = krel::RepositoryFileCommandProvider::listing(paths);
    return files;
}

using QuickLaunchBenchFile = krel::RepositoryFileCommandProvider::File;

std::vector<size_t> quickLaunchBenchRank(const QString& query, const std::vector<QuickLaunchBenchFile>& files)
{
    return krel::FuzzyMatcher::rankedIndexes(
        query, files, [](const QuickLaunchBenchFile& file) -> const krel::FuzzyMatcher::Text& { return file.name; },
        [](const QuickLaunchBenchFile& file) -> const krel::FuzzyMatcher::Text& { return file.path; });
}

// One keystroke of a query typed into the file list: its first `length` characters.
void BM_FuzzyMatcherRankFiles(benchmark::State& state)
{
    const auto& files = quickLaunchBenchFiles(state).files;
    if (files.empty())
        return;
    const QString query = QStringLiteral("dir4/file12").left(int(state.range(0)));
    size_t kept = 0;
    for (auto _ : state) {
        kept = quickLaunchBenchRank(query, files).size();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = double(kept);
}
BENCHMARK(BM_FuzzyMatcherRankFiles)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);

// The same with the rows the list then shows, as the file argument's filter builds them.
void BM_QuickLaunchFilterFiles(benchmark::State& state)
{
    const auto& files = quickLaunchBenchFiles(state);
    if (files.files.empty())
        return;
    const QString query = QStringLiteral("dir4/file12").left(int(state.range(0)));
    for (auto _ : state) {
        std::vector<krel::CommandProviderItem> rows;
        for (const size_t index : quickLaunchBenchRank(query, files.files))
            rows.push_back((*files.rows)[index + 1]);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_QuickLaunchFilterFiles)->DenseRange(1, 10, 3)->Unit(benchmark::kMillisecond);

// From asking for the files to a list the palette can filter: git ls-files and the matcher's texts.
void BM_QuickLaunchReadFiles(benchmark::State& state)
{
    const GitModulePtr module = benchRepository(state);
    if (!module)
        return;
    for (auto _ : state) {
        const auto listed = git::workingDirectory::trackedFiles(*module);
        benchmark::DoNotOptimize(krel::RepositoryFileCommandProvider::listing(listed.value()).files.size());
    }
}
BENCHMARK(BM_QuickLaunchReadFiles)->Unit(benchmark::kMillisecond);

// git's own listing in the same run, for comparison.
void BM_GitLsFiles(benchmark::State& state)
{
    const GitModulePtr module = benchRepository(state);
    if (!module)
        return;
    for (auto _ : state) {
        const auto listed = git::workingDirectory::trackedFiles(*module);
        benchmark::DoNotOptimize(listed.ok());
    }
}
BENCHMARK(BM_GitLsFiles)->Unit(benchmark::kMillisecond);

} // namespace
