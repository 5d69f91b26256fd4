/*
 * Converts Markdown through the core; toHtml is convert with the reason for a failure dropped.
 */
#include "CoreBindings/Text/BtMarkdown.h"

#include "CoreBindings/BtError.h"
#include "bt.h"

namespace krel {

std::optional<QString> BtMarkdown::toHtml(const QString& markdown)
{
    auto html = convert(markdown);
    if (!html.ok())
        return std::nullopt;
    return std::move(html.value());
}

krel::GitResult<QString> BtMarkdown::convert(const QString& markdown)
{
    char* html = nullptr;
    const BtResult result = bt_md_to_html(markdown.toUtf8().constData(), &html);
    if (result.rawValue != BT_OK) {
        // The error is built first, since it must take the core's message before bt_free_string
        // makes another core call.
        krel::ResultError error = BtError::toResult(result);
        bt_free_string(&html);
        return error;
    }
    // Success without a string is reported as a parse error, not as empty HTML.
    if (!html)
        return krel::ResultError(krel::ResultError::Kind::parseError,
                                 QStringLiteral("bt_md_to_html returned null html pointer"));
    QString text = QString::fromUtf8(html);
    bt_free_string(&html);
    return text;
}

} // namespace krel
