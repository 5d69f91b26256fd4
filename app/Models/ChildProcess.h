#pragma once

#include "Extensions/Bt/BtProcess.h"
#include "Jobs/JobMonitor.h"
#include "Models/CancelationToken.h"
#include "Models/GitResult.h"

#include <memory>

namespace krel {

// A child of a run, started through the core's runner. The run's monitor and token steer it:
// either's cancel kills the child's whole process group, also a cancel that came before it started.
class ChildProcess {
public:
    ChildProcess(BtProcess::Command command, std::shared_ptr<JobMonitor> monitor,
                 std::shared_ptr<CancelationToken> token);

    // Both outputs whole or, with `onLine`, each line handed on as it arrives (the output record
    // then holds the status alone). `canceled` when a cancel ended the child, or came before it failed.
    GitResult<BtProcess::Output> run(const BtProcess::OnLine& onLine = {}) const;

private:
    bool cancelRequested() const;

    BtProcess::Command command_;
    std::shared_ptr<JobMonitor> monitor_;
    std::shared_ptr<CancelationToken> token_;
};

} // namespace krel
