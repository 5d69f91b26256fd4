#pragma once

#include <functional>
#include <mutex>

namespace krel {

// The cancel channel of runs that have no job monitor; cancelling is final.
class CancelationToken {
public:
    using Action = std::function<void()>;

    bool isCanceled() const;
    Action cancelationAction() const;
    void setCancelationAction(Action action);
    // Sets the flag, then runs the installed action on this thread, outside the lock.
    void cancel();

private:
    mutable std::mutex mutex_;
    bool isCanceled_ = false;
    Action action_;
};

} // namespace krel
