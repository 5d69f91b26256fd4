#include "Commands/StagingSlot.h"

#include "Jobs/Job.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void StagingSlot::runDiscard(StagingSlot* slot, RepositoryController* controller, const QString& name,
                             CommandSupport::JobWork work, Subdomain bits, std::function<void(RepositoryController*)> then)
{
    if (!slot || !controller || !controller->document()->gitModule() || slot->isTaken())
        return;
    QPointer<StagingSlot> staging(slot);
    auto job = CommandSupport::scheduleJob(
        controller, name, std::move(work),
        [staging, bits, then](RepositoryController* controller, const CommandSupport::Outcome& outcome,
                              const JobMonitor& monitor) {
            if (!staging)
                return;
            staging->release();
            if (monitor.isCanceled() || !controller)
                return;
            if (!outcome.ok())
                controller->document()->showError(outcome.error());
            CommandSupport::refresh(controller, bits, RefreshSelection::keep(), false);
            if (then)
                then(controller);
        },
        Job::logged | Job::activatable);
    if (job)
        slot->take(job);
}

} // namespace krel
