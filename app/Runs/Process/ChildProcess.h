#pragma once

#include "CoreBindings/BtProcess.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <array>
#include <memory>

namespace krel {

// A child of a run, started through the core's runner. The run's monitor and its stop steer it:
// either's cancel interrupts the child's whole process group (killing it when it does not end
// within a few seconds), also a cancel that came before it started.
class ChildProcess {
public:
    ChildProcess(BtProcess::Command command, std::shared_ptr<JobMonitor> monitor,
                 std::shared_ptr<JobMonitor> stop);

    // Both outputs whole or, with `onLine`, each line handed on as it arrives (the output record
    // then holds the status alone). `canceled` when a cancel ended the child, or came before it
    // failed, and when it failed after quitting interrupted every child.
    GitResult<BtProcess::Output> run(const BtProcess::OnLine& onLine = {}) const;

private:
    bool cancelRequested() const;

    BtProcess::Command command_;
    // The monitor, then the stop; either may be null.
    std::array<std::shared_ptr<JobMonitor>, 2> cancelers_;
};

} // namespace krel
