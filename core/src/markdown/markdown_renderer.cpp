/*
 * Converts CommonMark to HTML with md4c, then makes a second pass over the result that empties the
 * destination of each link or image whose scheme is_dangerous rejects. The second pass searches
 * for the exact attribute text md4c writes, so the two steps belong together and in this order.
 */
#include "markdown/markdown_renderer.h"

#include <md4c-html.h>

#include <array>
#include <cctype>

namespace bt {

std::string MarkdownRenderer::to_html(std::string_view markdown)
{
    std::string html;
    // md4c delivers the output in pieces, so the callback appends each one to the string passed as
    // userdata.
    md_html(
        markdown.data(), MD_SIZE(markdown.size()),
        [](const MD_CHAR* text, MD_SIZE size, void* userdata) { static_cast<std::string*>(userdata)->append(text, size); },
        &html, MD_DIALECT_COMMONMARK | MD_FLAG_NOHTML, 0);
    return neutralize_dangerous_links(html);
}

bool MarkdownRenderer::is_dangerous(std::string_view url)
{
    std::string scheme;
    size_t i = 0;
    while (i < url.size() && static_cast<unsigned char>(url[i]) <= ' ')
        ++i;
    // 32 characters are enough, as the longest prefixes compared below, such as "data:image/jpeg",
    // have 15.
    for (; i < url.size() && scheme.size() < 32; ++i)
        scheme += char(std::tolower(static_cast<unsigned char>(url[i])));
    const auto startsWith = [&](std::string_view prefix) { return scheme.compare(0, prefix.size(), prefix) == 0; };
    if (startsWith("data:"))
        return !(startsWith("data:image/png") || startsWith("data:image/gif") || startsWith("data:image/jpeg") ||
                 startsWith("data:image/webp"));
    return startsWith("javascript:") || startsWith("vbscript:") || startsWith("file:");
}

// Raw HTML is escaped, so every such attribute in the output was written by the renderer and
// its value runs to the next double quote.
std::string MarkdownRenderer::neutralize_dangerous_links(const std::string& html)
{
    static constexpr std::array<std::string_view, 2> attributes = {"<a href=\"", "<img src=\""};
    std::string out;
    out.reserve(html.size());
    size_t pos = 0;
    for (;;) {
        size_t next = std::string::npos, length = 0;
        for (std::string_view attribute : attributes) {
            const size_t found = html.find(attribute, pos);
            // npos is the largest size_t, so an attribute that is not found never wins, and the
            // earlier of the two is handled first.
            if (found < next) {
                next = found;
                length = attribute.size();
            }
        }
        if (next == std::string::npos)
            break;
        const size_t valueStart = next + length;
        const size_t valueEnd = html.find('"', valueStart);
        if (valueEnd == std::string::npos)
            break;
        // The copy includes the opening quote, and the closing one goes out with the next piece:
        // <a href="file:x"> becomes <a href="">.
        out.append(html, pos, valueStart - pos);
        const std::string_view url = std::string_view(html).substr(valueStart, valueEnd - valueStart);
        if (!is_dangerous(url))
            out += url;
        pos = valueEnd;
    }
    out.append(html, pos, std::string::npos);
    return out;
}

} // namespace bt
