/*
 * Finds a grammar's fixed keyword texts inside the given byte ranges and keeps those that are not
 * part of a longer word.
 */
#include "syntax_highlighting/highlight_passes.h"

#include "utils/unicode_alphanumeric.h"
#include "utils/utf8_chars.h"

namespace bt {

namespace {

bool is_word_character(char32_t c)
{
    return c == '_' || is_unicode_alphanumeric(c);
}

// Looks at the characters just outside the match: "int" in "print" spans 2 to 5, and the "r"
// before it rules it out.
bool stands_alone(std::string_view slice, size_t start, size_t end)
{
    if (start > 0 && is_word_character(utf8_char_before(slice, start).codePoint))
        return false;
    // The end of the slice counts as a word boundary, whatever follows it in the full text.
    return end == slice.size() || !is_word_character(utf8_char_at(slice, end).codePoint);
}

} // namespace

Result<std::vector<SyntaxToken>> find_keywords(const CompiledGrammar& grammar, std::string_view text,
                                              std::span<const ByteRange> ranges)
{
    if (!grammar.keywords.ok())
        return Error(grammar.keywords.error()).context("find keyword matches");
    const AhoCorasick& automaton = *grammar.keywords;
    std::vector<SyntaxToken> tokens;
    for (const ByteRange& range : ranges) {
        const std::string_view slice = text.substr(range.start, range.end - range.start);
        size_t pos = 0;
        while (auto match = automaton.find(slice, pos)) {
            if (stands_alone(slice, match->start, match->end))
                tokens.push_back({range.start + match->start, range.start + match->end,
                                  grammar.keywordKinds[match->pattern]});
            // A rejected match is skipped whole as well: after "for" in "format" the search
            // resumes at 3.
            pos = match->end;
        }
    }
    return tokens;
}

} // namespace bt
