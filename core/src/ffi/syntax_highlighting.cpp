/*
 * Highlights text for callers that count in UTF-16 units, while the highlighter works with UTF-8
 * byte offsets. highlight converts the requested ranges to bytes, runs the highlighter on them and
 * converts the resulting tokens back. Each conversion moves one cursor forward through the text,
 * so the ranges must come in ascending order without overlaps, and so must the tokens.
 */
#include "ffi/ffi.h"
#include "syntax_highlighting/highlighter.h"
#include "utils/text_index.h"

#include <cstdint>
#include <optional>

namespace {

using namespace bt;

// One offset through the cursor; "nothing there" and a target behind the cursor both fail.
template <class Convert>
Result<size_t> convert(Convert convertOffset, std::string_view text, TextCursor& cursor, size_t offset,
                       const char* message)
{
    // The message is added as context to a conversion error and is itself the error when there is
    // no result, so it shows up either way.
    BT_TRY_ASSIGN(std::optional<size_t> converted,
                  convertOffset(text, cursor, offset).context(message));
    if (!converted)
        return Error(message);
    return *converted;
}

Result<std::vector<ByteRange>> byte_ranges(std::string_view text, const BtRange* ranges, size_t count)
{
    std::vector<ByteRange> out;
    out.reserve(count);
    // One cursor serves all ranges, which saves starting from the beginning of the text for each
    // offset. Ranges 0-5 and 8-10 work in this order; the other way round, 0 already lies behind
    // the cursor and the call fails.
    TextCursor cursor;
    for (size_t i = 0; i < count; ++i) {
        BT_TRY_ASSIGN(size_t start,
                      convert(utf16_to_utf8_offset, text, cursor, ranges[i].start, "decode utf16 range start to utf8"));
        BT_TRY_ASSIGN(size_t end,
                      convert(utf16_to_utf8_offset, text, cursor, ranges[i].end, "decode utf16 range end to utf8"));
        out.push_back({start, end});
    }
    return out;
}

Result<std::vector<BtSyntaxToken>> utf16_tokens(std::string_view text, const std::vector<SyntaxToken>& tokens)
{
    std::vector<BtSyntaxToken> out;
    out.reserve(tokens.size());
    // Tokens need their own cursor, starting again at the front. In "é=1" the "=" covers bytes 2-3
    // but UTF-16 units 1-2, since "é" takes two bytes and one unit.
    TextCursor cursor;
    for (const SyntaxToken& token : tokens) {
        BT_TRY_ASSIGN(size_t start,
                      convert(utf8_to_utf16_offset, text, cursor, token.start, "decode utf8 range start to utf16"));
        BT_TRY_ASSIGN(size_t end,
                      convert(utf8_to_utf16_offset, text, cursor, token.end, "decode utf8 range end to utf16"));
        // Checking the end covers the start too, because the end was converted after it by a
        // cursor that does not go back.
        if (end > UINT32_MAX)
            return Error("decode utf8 range end to utf16");
        out.push_back({uint32_t(start), uint32_t(end), uint8_t(token.kind)});
    }
    return out;
}

Result<std::vector<BtSyntaxToken>> highlight(const char* fileTypeArg, const char* textArg, const BtRange* ranges,
                                             size_t count)
{
    BT_TRY_ASSIGN(std::string_view fileType, ffi::str_arg(fileTypeArg, "file_type"));
    BT_TRY_ASSIGN(std::string_view text, ffi::str_arg(textArg, "diff"));
    BT_TRY_ASSIGN(auto byteRangeList, byte_ranges(text, ranges, count));
    BT_TRY_ASSIGN(auto tokens, highlight_text(fileType, text, byteRangeList)
                                   .with_context([&] { return "highlight syntax for '" + std::string(fileType) + "'"; }));
    return utf16_tokens(text, tokens);
}

} // namespace

extern "C" BtResult bt_highlight_syntax(const char* file_type, const char* text, const BtRange* ranges,
                                        size_t count, BtArray* out)
{
    auto tokens = highlight(file_type, text, ranges, count);
    if (!tokens.ok())
        return bt::ffi::fail(tokens.error());
    *out = bt::ffi::make_array(*tokens);
    return bt::ffi::ok();
}
