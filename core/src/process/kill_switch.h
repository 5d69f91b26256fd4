#pragma once

#include "utils/result.h"

#include <mutex>
#include <sys/types.h>

namespace bt::process {

// The shared kill state of a cancellable run: the process group of its child while that child
// is unreaped, so a kill can never reach a group id the system has handed out again.
class KillSwitch {
public:
    // Records the started child; kills it at once when a kill came first.
    void attach(pid_t group);
    // The child has ended (not yet reaped): later kills send nothing.
    void detach();
    Status kill();
    bool killed() const;

private:
    mutable std::mutex mutex_;
    pid_t group_ = -1;
    bool killed_ = false;
};

} // namespace bt::process
