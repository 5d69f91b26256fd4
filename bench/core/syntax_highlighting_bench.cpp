// Highlighting what a diff or file view shows: the visible lines of a long file.

#include "bt.h"
#include "utils/aho_corasick.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kLines = 10000;
constexpr int kVisible = 100;

struct SourceFile {
    std::string text;
    std::vector<uint32_t> lineStarts; // UTF-16 offsets; the text is ASCII apart from "é" once per line
};

SourceFile makeCFile()
{
    SourceFile file;
    uint32_t utf16 = 0;
    for (int i = 0; i < kLines; ++i) {
        file.lineStarts.push_back(utf16);
        std::string line;
        switch (i % 4) {
        case 0:
            line = "static int value_" + std::to_string(i) + " = compute(\"caf\xC3\xA9 " + std::to_string(i) +
                   "\", -" + std::to_string(i) + ".5e3f); // for " + std::to_string(i) + "\n";
            break;
        case 1:
            line = "    if (value_" + std::to_string(i) + " > 0x" + std::to_string(i) + ") return NULL; /* \xC3\xA9 */\n";
            break;
        // This line opens a comment that the next one closes, so the highlighter has to carry
        // state across a line end.
        case 2:
            line = "/* a block comment about for loops and " + std::to_string(i) + " caf\xC3\xA9s that runs\n";
            break;
        default:
            line = "   over two lines */ while (unsigned long n = 3) { break; }\n";
            break;
        }
        file.text += line;
        utf16 += uint32_t(line.size()) - 1; // "é" is two bytes, one unit
    }
    // One entry more than there are lines, so that the last line has an end too: the window at the
    // bottom of the file reads lineStarts[10000].
    file.lineStarts.push_back(utf16);
    return file;
}

void BM_HighlightVisibleLines(benchmark::State& state)
{
    static const SourceFile file = makeCFile();
    // The first visible line: 0, 5,000 or 9,900. Each is a multiple of four, so every window
    // starts outside the two-line comment. The call gets the whole text each time, so the three
    // runs show whether the cost depends on how much text lies ahead of the window.
    const int first = int(state.range(0));
    std::vector<BtRange> ranges;
    for (int i = first; i < first + kVisible; ++i)
        ranges.push_back({file.lineStarts[i], file.lineStarts[i + 1]});
    for (auto _ : state) {
        BtArray out{};
        if (bt_highlight_syntax("src/value.c", file.text.c_str(), ranges.data(), ranges.size(), &out).rawValue != 0)
            state.SkipWithError("highlighting failed");
        benchmark::DoNotOptimize(out.count);
        bt_free_array(&out);
    }
}
BENCHMARK(BM_HighlightVisibleLines)->Arg(0)->Arg(kLines / 2)->Arg(kLines - kVisible)->Unit(benchmark::kMicrosecond);

void BM_CaseInsensitiveSearch(benchmark::State& state)
{
    // None of the three patterns occurs in this text in any letter case, so a search cannot stop
    // early and has to pass over all 8 MiB, which is what the byte rate assumes. The matcher is
    // built before the loop and its cost is not timed.
    std::string haystack;
    while (haystack.size() < (8u << 20))
        haystack += "Merge branch 'feature/parser' into main; tidy the Commit Graph reader\n";
    auto matcher = bt::AhoCorasick::build({"FIXUP", "revert", "squash!"}, {bt::AhoCorasick::MatchKind::Standard, true});
    for (auto _ : state)
        benchmark::DoNotOptimize(matcher->find(haystack));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(haystack.size()));
}
BENCHMARK(BM_CaseInsensitiveSearch)->Unit(benchmark::kMillisecond);

} // namespace

