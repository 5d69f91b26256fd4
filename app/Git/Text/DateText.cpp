/*
 * Uses the default locale's month names but fixes the day-month-year order; only the time of day
 * follows the locale's own pattern.
 */
#include "Git/Text/DateText.h"

#include <QLocale>

namespace krel {

QString mediumDateShortTime(const QDateTime& date)
{
    const QDateTime local = date.toLocalTime();
    return QLocale().toString(local.date(), QStringLiteral("d MMM yyyy")) + u' ' +
           QLocale().toString(local.time(), QLocale::ShortFormat);
}

QString mediumDate(const QDate& date) { return QLocale().toString(date, QStringLiteral("d MMM yyyy")); }

} // namespace krel
