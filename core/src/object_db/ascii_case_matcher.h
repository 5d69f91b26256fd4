#pragma once

#include <string>
#include <string_view>

namespace bt {

// Finds one pattern in texts, "A" to "Z" matching "a" to "z"; other characters match exactly.
class AsciiCaseMatcher {
public:
    explicit AsciiCaseMatcher(std::string_view pattern);
    bool is_match(std::string_view text) const;

private:
    std::string pattern_; // ASCII letters folded to lower case
};

// The text with every character replaced by its Unicode lower-case form.
std::string unicode_lowercase(std::string_view utf8);

} // namespace bt
