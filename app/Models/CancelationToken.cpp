/*
 * Guards the flag and the action with one mutex, so one thread can cancel what another runs.
 */
#include "Models/CancelationToken.h"

namespace krel {

bool CancelationToken::isCanceled() const
{
    std::lock_guard lock(mutex_);
    return isCanceled_;
}

CancelationToken::Action CancelationToken::cancelationAction() const
{
    std::lock_guard lock(mutex_);
    return action_;
}

void CancelationToken::setCancelationAction(Action action)
{
    std::lock_guard lock(mutex_);
    action_ = std::move(action);
}

void CancelationToken::cancel()
{
    {
        std::lock_guard lock(mutex_);
        isCanceled_ = true;
    }
    // cancelationAction() locks the mutex again, hence the closed scope above.
    if (const Action action = cancelationAction())
        action();
}

} // namespace krel
