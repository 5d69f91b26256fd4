#pragma once

#include "Jobs/JobMonitor.h"
#include "bt.h"

#include <memory>

namespace krel {

// The core's cancellation token of one walk or search, installed as the monitor's cancel action
// while the call runs and removed however it ends.
class BtWalkCancellation {
public:
    explicit BtWalkCancellation(std::shared_ptr<krel::JobMonitor> monitor);
    ~BtWalkCancellation();
    BtWalkCancellation(const BtWalkCancellation&) = delete;
    BtWalkCancellation& operator=(const BtWalkCancellation&) = delete;

    const BtCancellationToken* token() const { return &token_; }

private:
    std::shared_ptr<krel::JobMonitor> monitor_;
    BtCancellationToken token_;
};

} // namespace krel
