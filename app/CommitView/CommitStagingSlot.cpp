/*
 * Forwards the slot to the controller's stage job and keeps no state of its own: a non-null job
 * means taken, and releasing stores null.
 */
#include "CommitView/CommitStagingSlot.h"

#include "CommitView/CommitController.h"

namespace krel {

CommitStagingSlot::CommitStagingSlot(CommitController* controller)
    : StagingSlot(controller)
    , controller_(controller)
{
}

bool CommitStagingSlot::isTaken() const { return controller_->stageJob() != nullptr; }

void CommitStagingSlot::take(std::shared_ptr<krel::Job> job) { controller_->setStageJob(std::move(job)); }

void CommitStagingSlot::release() { controller_->setStageJob(nullptr); }

} // namespace krel
