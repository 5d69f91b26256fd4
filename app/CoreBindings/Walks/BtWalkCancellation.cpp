#include "CoreBindings/Walks/BtWalkCancellation.h"

namespace krel {

BtWalkCancellation::BtWalkCancellation(std::shared_ptr<krel::JobMonitor> monitor)
    : monitor_(std::move(monitor)), token_(bt_cancellation_token_new())
{
    if (!monitor_)
        return;
    BtCancellationToken* token = &token_;
    monitor_->setCancelationAction([token] { bt_cancellation_token_cancel(token); });
    // A cancel that came before the action was installed still stops the walk.
    if (monitor_->state() == krel::JobMonitorState::canceled)
        bt_cancellation_token_cancel(&token_);
}

BtWalkCancellation::~BtWalkCancellation()
{
    if (monitor_)
        monitor_->setCancelationAction(nullptr);
    bt_cancellation_token_free(&token_);
}

} // namespace krel
