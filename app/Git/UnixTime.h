#pragma once

#include <QDateTime>
#include <QStringView>

#include <optional>

// A signed decimal count of seconds since 1970-01-01 00:00 UTC, as git prints commit dates;
// nothing for an empty or non-numeric text.
std::optional<QDateTime> dateFromUnixTime(QStringView text);
