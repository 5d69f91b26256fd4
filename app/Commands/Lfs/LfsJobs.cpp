/*
 * Wraps LFS work in a job that holds the repository's module, and unpacks the file argument of
 * quick-launch commands. A failure is shown only if the tab still exists when the job ends.
 */
#include "Commands/Lfs/LfsJobs.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::LfsJobs {

std::shared_ptr<Job> schedule(SheetHost& host, const QString& name, Work work, uint8_t flags)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return nullptr;
    return CommandSupport::scheduleJob(
        host, name,
        [module = document->gitModule(), work = std::move(work)](const std::shared_ptr<JobMonitor>& monitor) {
            return work(module, monitor);
        },
        [](SheetHost* target, const CommandSupport::Outcome& outcome, const JobMonitor&) {
            if (target && !outcome.ok())
                target->repositoryDocument()->showError(outcome.error());
        },
        flags);
}

QString repositoryFilePath(const std::vector<std::any>& values)
{
    // The pointer form of any_cast yields null for another type instead of throwing, so a
    // std::string value gives an empty path.
    const auto* path = values.empty() ? nullptr : std::any_cast<QString>(&values.front());
    return path ? *path : QString();
}

} // namespace krel::LfsJobs
