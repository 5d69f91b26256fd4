/*
 * Runs a discard as a logged job while holding the staging slot, so that no second one starts
 * through the same slot until it ends. The completion handler frees the slot, then reports,
 * refreshes and continues.
 */
#include "Commands/StagingSlot.h"

#include "Jobs/Job.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

#include <QPointer>

namespace krel {

void StagingSlot::runDiscard(StagingSlot* slot, SheetHost& host, const QString& name, CommandSupport::JobWork work,
                             Subdomain bits, std::function<void(SheetHost&)> then)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!slot || !document || !document->gitModule() || slot->isTaken())
        return;
    QPointer<StagingSlot> staging(slot);
    auto job = CommandSupport::scheduleJob(
        host, name, std::move(work),
        [staging, bits, then](SheetHost* host, const CommandSupport::Outcome& outcome, const JobMonitor& monitor) {
            if (!staging)
                return;
            // Released ahead of the checks below: a canceled job or a closed tab would otherwise
            // leave the slot taken.
            staging->release();
            if (monitor.isCanceled() || !host)
                return;
            // A failure does not return: the refresh and the follow-up run after the error is
            // shown too.
            if (!outcome.ok())
                host->repositoryDocument()->showError(outcome.error());
            CommandSupport::refresh(*host, bits, RefreshSelection::keep(), false);
            if (then)
                then(*host);
        },
        Job::logged | Job::activatable);
    // Without a job no completion would release the slot, so it stays free.
    if (job)
        slot->take(job);
}

} // namespace krel
