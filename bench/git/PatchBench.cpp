// Reading and writing back a unified diff of about 100,000 lines: the work behind every diff view
// and every staging of selected lines. bench/compare/patch times git on the same text.

#include "Git/Patch/PatchParser.h"
#include "Git/Patch/UnifiedDiffExporter.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace krel;

namespace {

// $BENCH_PATCH when set (a diff printed by git with the application's prefixes); otherwise a
// diff of the same shape: 45 files of 2,000 lines with every eighth line changed.
const QString& benchPatch()
{
    static const QString text = [] {
        if (const char* path = std::getenv("BENCH_PATCH")) {
            QFile file(QString::fromLocal8Bit(path));
            if (file.open(QIODevice::ReadOnly))
                return QString::fromUtf8(file.readAll());
        }
        QString out;
        for (int file = 0; file < 45; ++file) {
            const QString name = QStringLiteral("src/file%1.cpp").arg(file);
            out += "diff --git krelSrcPrefix/" + name + " krelDstPrefix/" + name + "\nindex " + QString(40, u'1') +
                   ".." + QString(40, u'2') + " 100644\n--- krelSrcPrefix/" + name + "\n+++ krelDstPrefix/" + name +
                   "\n@@ -1,2000 +1,2000 @@ namespace\n";
            for (int line = 1; line <= 2000; ++line) {
                const QString code = QStringLiteral("    const auto value%1 = compute(input, %1); // step\n").arg(line);
                out += line % 8 == 0 ? "-" + code + "+" + QString(code).replace("step", "next") : " " + code;
            }
        }
        return out;
    }();
    return text;
}

int64_t lineCount() { return benchPatch().count(u'\n'); }

PatchPtr parsed()
{
    const auto result = PatchParser().parse(benchPatch(), "krelSrcPrefix/", "krelDstPrefix/");
    return result.ok() ? result.value() : nullptr;
}

void BM_ParsePatch(benchmark::State& state)
{
    for (auto _ : state)
        if (!parsed())
            state.SkipWithError("the diff does not parse");
    state.SetItemsProcessed(state.iterations() * lineCount());
    state.counters["lines"] = double(lineCount());
}
BENCHMARK(BM_ParsePatch)->Unit(benchmark::kMillisecond);

void BM_ExportPatch(benchmark::State& state)
{
    const PatchPtr patch = parsed();
    if (!patch) {
        state.SkipWithError("the diff does not parse");
        return;
    }
    for (auto _ : state)
        for (const auto& diff : patch->diffs)
            benchmark::DoNotOptimize(UnifiedDiffExporter::exportData(*diff));
    state.SetItemsProcessed(state.iterations() * lineCount());
}
BENCHMARK(BM_ExportPatch)->Unit(benchmark::kMillisecond);

} // namespace
