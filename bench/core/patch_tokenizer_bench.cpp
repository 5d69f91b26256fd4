/*
 * Times the patch tokenizer of the C interface on one large diff held in memory. The text is
 * generated on first use and shared by later calls, so the loop measures tokenizing and the
 * freeing of its result. The prefixes in the generated file headers are the same two strings that
 * are passed to the tokenizer.
 */
#include "bt.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// About 50 MB of diff text shaped like `git log -p`: commit headers, file headers and hunks of
// context, added and deleted lines of source-like length.
const std::string& bigDiff()
{
    static const std::string text = [] {
        std::string out;
        out.reserve(52u << 20);
        // The size is checked between files only, so the text ends with a whole file a little past
        // 50 MiB; the 52 MiB reserved leave room for it without growing the string.
        for (int file = 0; out.size() < (50u << 20); ++file) {
            const std::string name = "src/module" + std::to_string(file % 97) + "/file" + std::to_string(file) + ".cpp";
            out += "diff --git krelSrcPrefix/" + name + " krelDstPrefix/" + name + "\n";
            out += "index 3f2a9c1..8b7d0e4 100644\n--- krelSrcPrefix/" + name + "\n+++ krelDstPrefix/" + name + "\n";
            for (int hunk = 0; hunk < 4; ++hunk) {
                out += "@@ -" + std::to_string(hunk * 40 + 1) + ",12 +" + std::to_string(hunk * 40 + 1) +
                       ",13 @@ void Widget::update(int value)\n";
                for (int line = 0; line < 12; ++line) {
                    const char kind = line % 5 == 2 ? '-' : line % 5 == 3 ? '+' : ' ';
                    out += kind;
                    out += "    const auto result = compute(value, " + std::to_string(line) + "); // adjust\n";
                }
                out += "+    log(result);\n";
            }
        }
        return out;
    }();
    return text;
}

void BM_TokenizePatch(benchmark::State& state)
{
    const std::string& text = bigDiff();
    const std::string src = "krelSrcPrefix/", dst = "krelDstPrefix/";
    for (auto _ : state) {
        BtArray tokens{};
        const BtResult result = bt_tokenize_patch(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                                  reinterpret_cast<const uint8_t*>(src.data()), src.size(),
                                                  reinterpret_cast<const uint8_t*>(dst.data()), dst.size(), &tokens);
        if (result.rawValue != BT_OK)
            state.SkipWithError("tokenizing failed");
        benchmark::DoNotOptimize(tokens.count);
        // Freed in each iteration, or memory would grow with their number.
        bt_free_array(&tokens);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_TokenizePatch)->Unit(benchmark::kMillisecond);

} // namespace
