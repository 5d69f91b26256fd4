#pragma once

#include "syntax_highlighting/rules/syntax_token.h"
#include "utils/result.h"

#include <span>
#include <string_view>
#include <vector>

namespace bt {

// Colours the given byte ranges of `text` (valid UTF-8) by the grammar of `fileType`'s name.
// Tokens are sorted and free of overlaps: strings and comments win over keywords, both over
// numbers and other free-form tokens. An unknown file type gives no tokens. Ranges must lie
// on character boundaries, ascending and apart; others are refused with an error.
Result<std::vector<SyntaxToken>> highlight_text(std::string_view fileType, std::string_view text,
                                               std::span<const ByteRange> ranges);

} // namespace bt
