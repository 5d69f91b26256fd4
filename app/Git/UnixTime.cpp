/*
 * Converts text to signed 64-bit seconds and then to a UTC date, or nothing on failure.
 */
#include "Git/UnixTime.h"

#include <QTimeZone>

std::optional<QDateTime> dateFromUnixTime(QStringView text)
{
    bool ok = false;
    const qint64 seconds = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}
