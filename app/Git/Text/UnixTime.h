#pragma once

#include <QDateTime>
#include <QStringView>

#include <optional>

namespace krel {

// A unix time as git prints it: a signed decimal integer, nothing else (no blanks, no fraction);
// nothing for any other text.
std::optional<QDateTime> dateFromUnixTime(QStringView text);

} // namespace krel
