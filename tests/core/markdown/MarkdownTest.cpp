/*
 * Checks the HTML that bt_md_to_html produces, mainly that raw HTML comes out escaped and that
 * links with unwanted schemes lose their target. to_html wraps the C call and releases its string,
 * so the cases are plain pairs of input and output.
 */
#include "bt.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::string to_html(const std::string& markdown)
{
    char* out = nullptr;
    EXPECT_EQ(bt_md_to_html(markdown.c_str(), &out).rawValue, BT_OK);
    std::string html = out ? out : "";
    bt_free_string(&out);
    // The free takes the address of the pointer and must also reset it to null.
    EXPECT_EQ(out, nullptr);
    return html;
}

} // namespace

TEST(Markdown, CommonMarkWithRawHtmlEscapedAndDangerousLinksDropped)
{
    // Tables, strikethrough and bare addresses stay plain text. &#106; is the letter j, so the
    // scheme has to be judged after entities are decoded, and in any letter case. A data: address
    // survives for a PNG image but not for text/html.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"# Title\n\nSome *text* and `code`.\n",
         "<h1>Title</h1>\n<p>Some <em>text</em> and <code>code</code>.</p>\n"},
        {"<script>alert(1)</script>\n\nhi <b>x</b>\n",
         "<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>\n<p>hi &lt;b&gt;x&lt;/b&gt;</p>\n"},
        {"| a | b |\n|---|---|\n| 1 | 2 |\n", "<p>| a | b |\n|---|---|\n| 1 | 2 |</p>\n"},
        {"~~no~~ www.example.com\n", "<p>~~no~~ www.example.com</p>\n"},
        {"[ok](https://e.com/?a=1&b=2 \"t\")", "<p><a href=\"https://e.com/?a=1&amp;b=2\" title=\"t\">ok</a></p>\n"},
        {"[x](javascript:alert(1))", "<p><a href=\"\">x</a></p>\n"},
        {"[x](&#106;avascript:alert(1))", "<p><a href=\"\">x</a></p>\n"},
        {"<JavaScript:alert(1)>", "<p><a href=\"\">JavaScript:alert(1)</a></p>\n"},
        {"[v](vbscript:x) [f](file:///etc/passwd)", "<p><a href=\"\">v</a> <a href=\"\">f</a></p>\n"},
        {"![i](data:text/html,x) ![ok](data:image/png;base64,AA)",
         "<p><img src=\"\" alt=\"i\"> <img src=\"data:image/png;base64,AA\" alt=\"ok\"></p>\n"},
    };
    for (const auto& [markdown, html] : cases)
        EXPECT_EQ(to_html(markdown), html) << markdown;
}

TEST(Markdown, RejectsInvalidUtf8)
{
    char* out = nullptr;
    EXPECT_EQ(bt_md_to_html("\xff", &out).rawValue, BT_FAILED);
    EXPECT_EQ(out, nullptr);
    std::vector<uint8_t> buffer(256);
    // A positive result is the length of the message, which is stored with a closing zero and so
    // can be read as a C string below.
    ASSERT_GT(bt_get_last_error(buffer.data(), buffer.size()), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data())).rfind("create str from md_utf8: ", 0), 0u);
}
