#pragma once

#include <string>
#include <string_view>

namespace bt {

// CommonMark to HTML for text from repositories: raw HTML is escaped, and links or images whose
// destination uses a dangerous scheme (javascript:, vbscript:, file:, non-image data:) get an
// empty destination.
class MarkdownRenderer {
public:
    static std::string to_html(std::string_view markdown);

private:
    static std::string neutralize_dangerous_links(const std::string& html);
    static bool is_dangerous(std::string_view url);
};

} // namespace bt
