// Blame of a 10,000-line file with 2,000 commits in its history, against git blame reading the
// same porcelain output in the same run: what the blame window waits for.

#include "BenchRepository.h"
#include "Git/Commands/Blame/GetBlameGitCommand.h"
#include "Git/GitModule.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int fileLines = 10000;
constexpr int commits = 2000;
constexpr int linesPerCommit = 5;
const QString blamedFile = QStringLiteral("src/big.txt");

// Every commit rewrites a few lines spread over the file, so the lines end up owned by most of
// the commits in many small chunks.
QByteArray history()
{
    std::vector<QByteArray> lines(fileLines);
    for (int i = 0; i < fileLines; ++i)
        lines[i] = "original line " + QByteArray::number(i) + '\n';
    uint32_t seed = 12345;
    QByteArray stream;
    for (int c = 1; c <= commits; ++c) {
        for (int k = 0; k < linesPerCommit; ++k) {
            seed = seed * 1664525u + 1013904223u;
            const int line = int(seed % fileLines);
            lines[line] = "line " + QByteArray::number(line) + " changed in commit " + QByteArray::number(c) + '\n';
        }
        QByteArray content;
        for (const auto& line : lines)
            content += line;
        const QByteArray author = "Author " + QByteArray::number(c % 17);
        const QByteArray message = "commit " + QByteArray::number(c) + '\n';
        stream += "commit refs/heads/main\ncommitter " + author + " <a" + QByteArray::number(c % 17) + "@example.com> "
            + QByteArray::number(1600000000 + c * 60) + " +0000\ndata " + QByteArray::number(message.size()) + '\n'
            + message + "M 100644 inline " + blamedFile.toUtf8() + "\ndata " + QByteArray::number(content.size()) + '\n'
            + content + '\n';
    }
    return stream;
}

QString repository()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        requireGit(dir.path(), { "init", "-q", "-b", "main" });
        requireGit(dir.path(), { "fast-import", "--quiet" }, history());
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
        const QString output = requireGit(dir, { "blame", "--porcelain", "--", blamedFile });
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
        const auto result = command.execute(module, blamedFile, std::nullopt);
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
