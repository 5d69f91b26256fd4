/*
 * Walks the given byte ranges character by character and asks the grammar's matcher functions for
 * a token at each stop, jumping past what they find.
 */
#include "syntax_highlighting/highlight_passes.h"

#include "utils/utf8_chars.h"

#include <algorithm>

namespace bt {

std::vector<SyntaxToken> find_fuzzy_keywords(const Grammar& grammar, std::string_view text,
                                           std::span<const ByteRange> ranges)
{
    std::vector<SyntaxToken> tokens;
    if (grammar.matchers.empty())
        return tokens;
    for (const ByteRange& range : ranges) {
        // Matchers work with offsets into this slice and see nothing outside it; range.start is
        // added back when a token is stored.
        const std::string_view slice = text.substr(range.start, range.end - range.start);
        size_t pos = 0;
        while (pos < slice.size()) {
            std::optional<ByteRange> found;
            const MatcherRule* rule = nullptr;
            // The first matcher that accepts the position wins, so their order in the grammar is
            // their priority.
            for (const MatcherRule& candidate : grammar.matchers) {
                found = candidate.matcher(slice, pos);
                if (found) {
                    rule = &candidate;
                    break;
                }
            }
            const size_t step = utf8_sequence_length(static_cast<unsigned char>(slice[pos]));
            if (!found) {
                pos += step;
                continue;
            }
            // An empty match stores nothing: found at 4 on an ASCII character, it moves the walk
            // to max(4, 5) = 5.
            if (found->end > found->start)
                tokens.push_back({range.start + found->start, range.start + found->end, rule->kind});
            pos = std::max(found->end, pos + step); // a matcher always moves the walk on
        }
    }
    return tokens;
}

} // namespace bt
