/*
 * Holds one process-wide function that yields the account list, guarded by a mutex; current()
 * copies it under the lock and calls the copy after unlocking, so a source may itself call back in
 * here.
 */
#include "Git/Remotes/RemoteAccount.h"

#include <mutex>

namespace krel {

namespace RemoteAccounts {

namespace {

std::mutex sourceMutex;
std::function<QList<RemoteAccount>()>& source()
{
    static std::function<QList<RemoteAccount>()> value;
    return value;
}

} // namespace

void setSource(std::function<QList<RemoteAccount>()> newSource)
{
    std::lock_guard lock(sourceMutex);
    source() = std::move(newSource);
}

QList<RemoteAccount> current()
{
    std::function<QList<RemoteAccount>()> copy;
    {
        std::lock_guard lock(sourceMutex);
        copy = source();
    }
    return copy ? copy() : QList<RemoteAccount>();
}

} // namespace RemoteAccounts

} // namespace krel
