/*
 * Divides a message into subject and description at its first line feed, and joins the two again.
 */
#include "CommitView/Message/CommitMessage.h"

#include "platform/StringHelper.h"

namespace krel {

namespace {
QString trimmingNewlines(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char('\n'))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char('\n'))
        --end;
    return text.mid(start, end - start);
}
} // namespace

// "Fix\n\nBody\n" gives "Fix" and "Body". Text that begins with a line feed gives an empty
// subject, and the rest becomes the description.
CommitMessage CommitMessage::split(const QString& text)
{
    const qsizetype newline = text.indexOf(QLatin1Char('\n'));
    if (newline < 0)
        return {trimmingNewlines(text), QString()};
    return {trimmingNewlines(text.left(newline)), trimmingNewlines(text.mid(newline + 1))};
}

QString CommitMessage::joined() const
{
    return krel::StringHelper::appendingParagraph(subject, description);
}

} // namespace krel
