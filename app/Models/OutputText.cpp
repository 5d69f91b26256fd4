/*
 * Decodes process output as strict UTF-8 first and falls back to Latin-1, which maps each byte to
 * a character, so decode() returns text for any input.
 */
#include "Models/OutputText.h"

#include <QStringDecoder>

namespace krel {

std::optional<QString> OutputText::decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QString OutputText::stderrText(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    return decode(bytes).value_or(QStringLiteral("Cannot decode stderr. Unknown encoding"));
}

} // namespace krel
