/*
 * Passes the text to the core as UTF-8, copies the HTML out, and gives the core's string back on
 * both paths.
 */
#include "Extensions/Bt/BtMarkdown.h"

#include "bt.h"

std::optional<QString> BtMarkdown::toHtml(const QString& markdown)
{
    char* html = nullptr;
    // The temporary UTF-8 bytes live until this whole condition is evaluated, which covers the
    // call.
    if (bt_md_to_html(markdown.toUtf8().constData(), &html).rawValue != BT_OK) {
        bt_free_string(&html);
        return std::nullopt;
    }
    QString result = QString::fromUtf8(html);
    bt_free_string(&html);
    return result;
}
