/*
 * Checks the text's form first, then converts it, trying signed 64 bits before unsigned; the date
 * functions build on that result and give UTC times.
 */
#include "Git/Text/UnixTime.h"

#include <QTimeZone>

namespace krel {

std::optional<qint64> unixSeconds(QStringView text)
{
    qsizetype i = 0;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-'))
        ++i;
    if (i == text.size())
        return std::nullopt;
    // Checked by hand because toLongLong would also accept surrounding blanks.
    for (qsizetype k = i; k < text.size(); ++k)
        if (text[k] < u'0' || text[k] > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 seconds = text.mid(text[0] == u'+' ? 1 : 0).toLongLong(&ok);
    if (ok)
        return seconds;
    // Only unsigned text too large for qint64 gets here with a chance: 18446744073709551615
    // becomes -1.
    const quint64 wrapped = i == 0 ? text.toULongLong(&ok) : 0;
    if (ok)
        return qint64(wrapped);
    return std::nullopt;
}

std::optional<QDateTime> dateFromUnixTime(QStringView text)
{
    const auto seconds = unixSeconds(text);
    if (!seconds)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(*seconds, QTimeZone::utc());
}

std::optional<QDateTime> dateFromLogTime(QStringView text)
{
    // Empty text gives a present but invalid date, which callers can tell from the nullopt of
    // malformed text.
    return text.isEmpty() ? QDateTime() : dateFromUnixTime(text);
}

} // namespace krel
