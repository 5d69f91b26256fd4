/*
 * Turns a child's raw bytes into text; a single invalid UTF-8 sequence sends the whole input to
 * Latin 1, not just the bad bytes.
 */
#include "Runs/Process/OutputText.h"

#include <QUtf8StringView>

namespace krel {

std::optional<QString> OutputText::decode(QByteArrayView bytes)
{
    if (QUtf8StringView(bytes.data(), bytes.size()).isValidUtf8())
        return QString::fromUtf8(bytes);
    return QString::fromLatin1(bytes.data(), bytes.size());
}

QString OutputText::stderrText(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    return decode(bytes).value_or(QStringLiteral("Cannot decode stderr. Unknown encoding"));
}

} // namespace krel
