#include "process/kill_switch.h"
#include "process/child_process.h"

#include <cerrno>
#include <csignal>

namespace bt::process {

void KillSwitch::attach(pid_t group)
{
    std::lock_guard lock(mutex_);
    group_ = group;
    if (killed_) {
        ::killpg(group_, SIGKILL);
    } else if (interrupted_) {
        ::killpg(group_, SIGINT);
        interruptedAt_ = std::chrono::steady_clock::now(); // the grace starts with the child
    }
    changed_.notify_all();
}

void KillSwitch::detach()
{
    std::lock_guard lock(mutex_);
    group_ = -1;
    changed_.notify_all();
}

Status KillSwitch::send(int signal, const char* context)
{
    if (group_ <= 0)
        return success();
    // Under the lock: the group leader cannot be reaped meanwhile, so the id is still ours.
    if (::killpg(group_, signal) != 0 && errno != ESRCH)
        return Error(system_error(errno)).context(context);
    return success();
}

Status KillSwitch::kill()
{
    std::lock_guard lock(mutex_);
    killed_ = true;
    changed_.notify_all();
    return send(SIGKILL, "kill process cancellation token");
}

Status KillSwitch::interrupt()
{
    std::lock_guard lock(mutex_);
    if (interrupted_ || killed_)
        return success(); // a repeated cancel must not restart the grace
    interrupted_ = true;
    interruptedAt_ = std::chrono::steady_clock::now();
    changed_.notify_all();
    return send(SIGINT, "interrupt process cancellation token");
}

void KillSwitch::escalate(pid_t group, std::chrono::milliseconds grace)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return group_ != group || interrupted_; });
    if (group_ != group || killed_)
        return;
    const bool ended = changed_.wait_until(lock, interruptedAt_ + grace,
                                           [&] { return group_ != group || killed_; });
    if (!ended) {
        killed_ = true;
        (void)send(SIGKILL, "kill process cancellation token");
    }
    changed_.wait(lock, [&] { return group_ != group; });
}

bool KillSwitch::sent(int signal) const
{
    std::lock_guard lock(mutex_);
    return (signal == SIGKILL && killed_) || (signal == SIGINT && interrupted_);
}

} // namespace bt::process
