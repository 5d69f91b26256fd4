#pragma once

#include <string>
#include <string_view>

namespace bt {

// CommonMark to HTML for text from repositories: raw HTML is escaped, and links or images whose
// destination uses a dangerous scheme (javascript:, vbscript:, file:, non-image data:) get an
// empty destination.
class MarkdownRenderer {
public:
    static std::string toHtml(std::string_view markdown);

private:
    static std::string neutralizeDangerousLinks(const std::string& html);
    static bool isDangerous(std::string_view url);
};

} // namespace bt
