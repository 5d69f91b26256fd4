/*
 * Renders a Markdown string to HTML and returns it as an owned C string, which the caller releases
 * through bt_free_string.
 */
#include "ffi/ffi.h"
#include "markdown/markdown_renderer.h"

extern "C" BtResult bt_md_to_html(const char* md_utf8, char** out)
{
    auto text = bt::ffi::str_arg(md_utf8, "md_utf8");
    if (!text.ok())
        return bt::ffi::fail(text.error());
    *out = bt::ffi::owned_string(bt::MarkdownRenderer::to_html(*text));
    return bt::ffi::ok();
}

extern "C" void bt_free_string(char** string)
{
    // Clearing the caller's pointer afterwards makes a second call a no-op.
    std::free(*string);
    *string = nullptr;
}
