#include "Commands/Lfs/LfsJobs.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel::LfsJobs {

void schedule(RepositoryController* controller, const QString& name, Work work)
{
    if (!controller || !controller->document()->gitModule())
        return;
    CommandSupport::scheduleJob(
        controller, name,
        [module = controller->document()->gitModule(), work = std::move(work)](const std::shared_ptr<JobMonitor>& monitor) {
            return work(module, monitor);
        },
        [](RepositoryController* target, const CommandSupport::Outcome& outcome, const JobMonitor&) {
            if (target && !outcome.ok())
                target->document()->showError(outcome.error());
        });
}

QString repositoryFilePath(const std::vector<std::any>& values)
{
    const auto* path = values.empty() ? nullptr : std::any_cast<QString>(&values.front());
    return path ? *path : QString();
}

} // namespace krel::LfsJobs
