#include "process/kill_switch.h"
#include "process/child_process.h"

#include <cerrno>
#include <csignal>

namespace bt::process {

void KillSwitch::attach(pid_t group)
{
    std::lock_guard lock(mutex_);
    group_ = group;
    if (killed_)
        ::killpg(group_, SIGKILL);
}

void KillSwitch::detach()
{
    std::lock_guard lock(mutex_);
    group_ = -1;
}

Status KillSwitch::kill()
{
    std::lock_guard lock(mutex_);
    killed_ = true;
    if (group_ <= 0)
        return success();
    // Under the lock: the group leader cannot be reaped meanwhile, so the id is still ours.
    if (::killpg(group_, SIGKILL) != 0 && errno != ESRCH)
        return Error(system_error(errno)).context("kill process cancellation token");
    return success();
}

bool KillSwitch::killed() const
{
    std::lock_guard lock(mutex_);
    return killed_;
}

} // namespace bt::process
