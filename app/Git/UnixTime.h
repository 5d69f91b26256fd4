#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// A unix time as git prints it: a signed decimal integer, nothing else (no blanks, no fraction).
std::optional<QDateTime> dateFromUnixTime(const QString& text);
