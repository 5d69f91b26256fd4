/*
 * Turns commits into lines of text, in the order given and with no newline after the last, and
 * puts text on the clipboard. An empty list gives an empty string.
 */
#include "RevisionList/RevisionCopy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

namespace krel {

QString RevisionCopy::shaText(const std::vector<RevisionPtr>& revisions)
{
    QStringList lines;
    for (const RevisionPtr& revision : revisions)
        lines << revision->sha().hexString();
    return lines.join(QChar(u'\n'));
}

QString RevisionCopy::infoText(const std::vector<RevisionPtr>& revisions)
{
    QStringList lines;
    // A fixed cut to seven digits, with no test that they are unique.
    for (const RevisionPtr& revision : revisions)
        lines << revision->sha().hexString().left(7) + QStringLiteral(" - ") + revision->header().message;
    return lines.join(QChar(u'\n'));
}

void RevisionCopy::toClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

} // namespace krel
