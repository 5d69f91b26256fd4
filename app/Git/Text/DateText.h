#pragma once

#include <QDateTime>
#include <QString>

namespace krel {

// A date and time in local time as lists and messages show it: day, abbreviated month and year
// (unambiguous in every locale), then the locale's short time.
QString mediumDateShortTime(const QDateTime& date);

// A day as date ranges show it: day, abbreviated month and year.
QString mediumDate(const QDate& date);

} // namespace krel
