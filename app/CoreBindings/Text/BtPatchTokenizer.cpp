/*
 * Splits a patch into typed byte ranges by calling the core, then checks and copies each range.
 * Offsets count bytes of the given text, not characters. One bad token rejects the whole patch, so
 * callers get either the full list or an error.
 */
#include "CoreBindings/Text/BtPatchTokenizer.h"

#include "CoreBindings/BtError.h"
#include "bt.h"

namespace krel {

using krel::ResultError;

namespace {

const uint8_t* bytes(QByteArrayView view) { return reinterpret_cast<const uint8_t*>(view.data()); }

} // namespace

krel::GitResult<std::vector<BtPatchTokenizer::Token>>
BtPatchTokenizer::tokenize(QByteArrayView text, QByteArrayView srcPrefix, QByteArrayView dstPrefix)
{
    BtArray array{};
    // Each text goes with its length, as a QByteArrayView need not end in a NUL.
    const BtResult result = bt_tokenize_patch(bytes(text), size_t(text.size()), bytes(srcPrefix),
                                              size_t(srcPrefix.size()), bytes(dstPrefix), size_t(dstPrefix.size()),
                                              &array);
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    const auto* raw = static_cast<const BtPatchToken*>(array.items);
    std::vector<Token> tokens;
    tokens.reserve(size_t(array.count));
    for (uint64_t i = 0; i < array.count; ++i) {
        const BtPatchToken& token = raw[i];
        // An empty range is allowed, and end may equal the text size: in 10 bytes, 4 to 10 passes
        // and 4 to 11 fails.
        if (token.kind > BT_PATCH_OTHER || token.start > token.end || token.end > uint64_t(text.size())) {
            bt_free_array(&array);
            return ResultError(ResultError::Kind::parseError,
                               QStringLiteral("Invalid patch token at byte %1").arg(token.start));
        }
        tokens.push_back(Token{token.kind, token.start, token.end});
    }
    bt_free_array(&array);
    return tokens;
}

} // namespace krel
