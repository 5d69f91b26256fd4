#pragma once

#include <QDateTime>

#include <functional>

namespace krel::RestClock {

// The current UTC instant that token expiry is measured against; tests move it.
QDateTime now();
void set(std::function<QDateTime()> clock); // an empty function restores the system clock

} // namespace krel::RestClock
