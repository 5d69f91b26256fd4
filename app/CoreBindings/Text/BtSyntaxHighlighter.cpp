#include "CoreBindings/Text/BtSyntaxHighlighter.h"

#include "CoreBindings/BtError.h"
#include "CoreBindings/BtOwned.h"
#include "bt.h"

#include <QByteArray>

#include <atomic>
#include <limits>

namespace krel {

namespace {

std::atomic<int> coreCalls{0};

// The core reads a NUL-terminated text: a NUL inside the text would end it early and shift every
// later offset out of the text. A space has the same length in UTF-8 and UTF-16, so offsets hold.
QByteArray coreText(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\0', ' ');
    return bytes;
}

} // namespace

int BtSyntaxHighlighter::calls() { return coreCalls.load(); }

krel::GitResult<std::vector<BtSyntaxHighlighter::Token>>
BtSyntaxHighlighter::highlightRanges(const QString& fileType, const QString& text,
                                     const std::optional<std::vector<Range>>& ranges)
{
    const qsizetype length = text.size();
    if (uint64_t(length) > std::numeric_limits<uint32_t>::max())
        return std::vector<Token>{};
    std::vector<BtRange> input;
    if (ranges) {
        input.reserve(ranges->size());
        for (const Range& range : *ranges)
            input.push_back({uint32_t(range.location), uint32_t(range.location + range.length)});
    } else {
        input.push_back({0, uint32_t(length)});
    }
    const QByteArray type = fileType.toUtf8();
    const QByteArray bytes = coreText(text);
    BtOwned<BtArray, bt_free_array> out;
    ++coreCalls;
    const BtResult result = bt_highlight_syntax(type.constData(), bytes.constData(), input.data(), input.size(), out.out());
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    const auto* raw = static_cast<const BtSyntaxToken*>(out->items);
    std::vector<Token> tokens;
    tokens.reserve(size_t(out->count));
    for (uint64_t i = 0; i < out->count; ++i) {
        const BtSyntaxToken& token = raw[i];
        if (token.kind > uint8_t(TokenKind::number) || token.start > token.end || token.end > uint64_t(length))
            continue;
        tokens.push_back({{qsizetype(token.start), qsizetype(token.end - token.start)}, TokenKind(token.kind)});
    }
    return tokens;
}

} // namespace krel
