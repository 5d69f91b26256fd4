#pragma once

#include <QDateTime>
#include <QStringView>

#include <optional>

namespace krel {

// A unix time as git prints it: a signed decimal integer, nothing else (no blanks, no fraction);
// nothing for any other text. A time before 1970 that git wrapped into 64 bits unsigned reads
// as the negative time it stands for, as git's own readers take it.
std::optional<qint64> unixSeconds(QStringView text);
std::optional<QDateTime> dateFromUnixTime(QStringView text);
// A time field of git's log output. git leaves it empty for a commit dated before 1970: that
// gives an invalid date, for the reader to take from the commit itself.
std::optional<QDateTime> dateFromLogTime(QStringView text);

} // namespace krel
