/*
 * Gives the current UTC time from the system clock or from a replacement, under one mutex.
 */
#include "Hosting/Rest/RestClock.h"

#include <mutex>

namespace krel::RestClock {

namespace {
std::mutex mutex;
std::function<QDateTime()> clock;
} // namespace

QDateTime now()
{
    std::lock_guard lock(mutex);
    // The replacement runs under the lock, so it must not call now() or set().
    return clock ? clock().toUTC() : QDateTime::currentDateTimeUtc();
}

void set(std::function<QDateTime()> newClock)
{
    std::lock_guard lock(mutex);
    clock = std::move(newClock);
}

} // namespace krel::RestClock
