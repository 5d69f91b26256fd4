#pragma once

namespace bt {

// Unicode Alphabetic or Numeric (general category N): the characters that make up a word.
bool is_unicode_alphanumeric(char32_t c);

} // namespace bt
