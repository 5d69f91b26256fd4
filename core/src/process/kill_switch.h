#pragma once

#include "utils/result.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/types.h>

namespace bt::process {

// The shared cancel state of a cancellable run: the process group of its child while that child
// is unreaped, so a signal can never reach a group id the system has handed out again.
class KillSwitch {
public:
    // Records the started child; signals it at once when a cancel came first.
    void attach(pid_t group);
    // The child has ended (not yet reaped): later cancels send nothing.
    void detach();
    // SIGKILL to the group.
    Status kill();
    // SIGINT to the group, so that git can remove its lock files on the way out.
    Status interrupt();
    // Blocks until `group` is detached. A group still attached `grace` after an interrupt is
    // killed, so an interrupt always ends the run.
    void escalate(pid_t group, std::chrono::milliseconds grace);
    // Whether a cancel sending `signal` was requested.
    bool sent(int signal) const;

private:
    Status send(int signal, const char* context);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    pid_t group_ = -1;
    bool killed_ = false;
    bool interrupted_ = false;
    std::chrono::steady_clock::time_point interruptedAt_;
};

} // namespace bt::process
