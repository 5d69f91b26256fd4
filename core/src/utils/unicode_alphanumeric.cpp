/*
 * Classifies a character by searching a table of code point ranges, with a shortcut for ASCII.
 */
#include "utils/unicode_alphanumeric.h"

#include <algorithm>
#include <iterator>

namespace bt {

namespace {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

constexpr CodePointRange kAlphanumeric[] = {
#include "utils/alphanumeric_table.inc"
};

} // namespace

bool is_unicode_alphanumeric(char32_t c)
{
    // Setting bit 0x20 maps A-Z onto a-z, so one range test covers both cases.
    if (c < 0x80)
        return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    // Finds the last range starting at or before c, which needs the table sorted by first.
    const auto* it = std::upper_bound(std::begin(kAlphanumeric), std::end(kAlphanumeric), c,
                                      [](char32_t value, const CodePointRange& r) { return value < r.first; });
    return it != std::begin(kAlphanumeric) && c <= std::prev(it)->last;
}

} // namespace bt
