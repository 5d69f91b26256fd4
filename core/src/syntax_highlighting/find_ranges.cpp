/*
 * Finds the stretches that run from an opening to a closing text, such as strings and comments.
 * find_ranges looks for the next opening and emit_range follows it to its end, adding one token
 * per line. The search then resumes behind the closing, so an opening inside a range, like "//" in
 * a string, starts nothing.
 */
#include "syntax_highlighting/highlight_passes.h"

namespace bt {

namespace {

// These two indexes must match the order in which close_automata passes its patterns.
constexpr size_t kClosePattern = 0;
constexpr size_t kLineFeedPattern = 1;

// Emits the range that opens at `open` in `slice`; returns where the search for the next
// opening resumes (the slice's end when the range is never closed).
Result<size_t> emit_range(const RangeRule& rule, const AhoCorasick& closes, std::string_view slice,
                         size_t sliceStart, size_t open, std::vector<SyntaxToken>& tokens)
{
    size_t tokenStart = open;
    // Starting behind the opening keeps a rule with equal ends, such as a quote, from closing on
    // its own opening.
    size_t pos = open + rule.open.size();
    const auto emit = [&](size_t end) {
        // Drops the empty token that an unclosed range would leave when the slice ends right after
        // a line feed.
        if (end > tokenStart)
            tokens.push_back({sliceStart + tokenStart, sliceStart + end, rule.kind});
    };
    while (true) {
        const auto match = closes.find(slice, pos);
        if (!match) {
            emit(slice.size());
            return slice.size();
        }
        if (match->pattern == kLineFeedPattern) {
            emit(match->end);
            tokenStart = match->end;
            pos = match->end;
        } else if (match->pattern == kClosePattern) {
            // An escaped closing is ordinary content, so the range goes on behind it.
            if (rule.escapeTest && rule.escapeTest(slice, match->start)) {
                pos = match->end;
                continue;
            }
            emit(match->end);
            return match->end;
        } else {
            return Error("Invalid match index for terminator");
        }
    }
}

} // namespace

Result<std::vector<SyntaxToken>> find_ranges(const CompiledGrammar& grammar, std::string_view text,
                                            std::span<const ByteRange> ranges)
{
    if (!grammar.opens.ok())
        return Error(grammar.opens.error()).context("find range matches");
    std::vector<SyntaxToken> tokens;
    for (const ByteRange& range : ranges) {
        const std::string_view slice = text.substr(range.start, range.end - range.start);
        size_t pos = 0;
        while (auto open = grammar.opens->find(slice, pos)) {
            const RangeRule& rule = grammar.grammar.ranges[open->pattern];
            // A refused opening is stepped over, and the text behind it can still open another
            // range.
            if (rule.startCondition && !rule.startCondition(slice, open->start)) {
                pos = open->end;
                continue;
            }
            const auto& closes = grammar.closes[open->pattern];
            if (!closes.ok())
                return Error(closes.error()).context("find range matches");
            BT_TRY_ASSIGN(pos, emit_range(rule, *closes, slice, range.start, open->start, tokens)
                                   .context("find range matches"));
        }
    }
    return tokens;
}

} // namespace bt
