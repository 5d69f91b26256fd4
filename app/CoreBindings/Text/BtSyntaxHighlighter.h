#pragma once

#include "GitValues/GitResult.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace krel {

// The core's syntax highlighter: typed token ranges of a text, in UTF-16 units of that text.
class BtSyntaxHighlighter {
public:
    // The nine kinds the core returns, by code.
    enum class TokenKind : uint8_t { comment, string, keyword, type, command, attribute, variable, value, number };

    struct Range {
        qsizetype location = 0;
        qsizetype length = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };

    struct Token {
        Range range;
        TokenKind kind;
    };

    // No ranges means the whole text; an empty list still asks the core (and colours nothing).
    // A file type without a grammar fails with `notFound` or gives no tokens. Tokens of an unknown
    // kind or outside the text are dropped; a text beyond the core's 32-bit offsets gets none.
    static krel::GitResult<std::vector<Token>> highlightRanges(const QString& fileType, const QString& text,
                                                               const std::optional<std::vector<Range>>& ranges);
    // How often the core was asked in this process, so that switched-off highlighting can be seen
    // to cost nothing.
    static int calls();
};

} // namespace krel
