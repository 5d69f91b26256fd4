#pragma once

#include "utils/byte_range.h"

#include <cstddef>
#include <cstdint>

namespace bt {

// The numbering is the C interface's; the application colours each kind with its own theme colour.
enum class SyntaxTokenKind : uint8_t {
    Comment = 0,
    String = 1,
    Keyword = 2,
    Type = 3,
    Command = 4,
    Attribute = 5,
    Variable = 6,
    Value = 7,
    Number = 8,
};

struct SyntaxToken {
    size_t start = 0;
    size_t end = 0;
    SyntaxTokenKind kind = SyntaxTokenKind::Comment;
    bool operator==(const SyntaxToken&) const = default;
};

} // namespace bt
