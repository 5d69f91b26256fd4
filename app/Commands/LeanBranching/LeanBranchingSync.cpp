#include "Commands/LeanBranching/LeanBranchingSync.h"

#include "Commands/CommandSupport.h"
#include "Commands/LeanBranching/LeanSyncSteps.h"
#include "Git/Remotes/LeanBranching.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

namespace {

constexpr Subdomain leanSyncChanges{Subdomain::head, Subdomain::revisions, Subdomain::stashes,
                                    Subdomain::checkedOutSettings, Subdomain::references, Subdomain::workingCopy};
constexpr Subdomain failedLeanSyncChanges{Subdomain::head, Subdomain::revisions, Subdomain::stashes,
                                          Subdomain::references, Subdomain::workingCopy};

// The end of a sync job: the changes re-read, the error of a paused sync shown (also for a
// cancelled job, which leaves the sync paused all the same).
void finishLeanSync(RepositoryController* controller, const CommandSupport::Outcome& outcome, const JobMonitor&)
{
    if (!controller)
        return;
    if (outcome.ok()) {
        CommandSupport::refresh(controller, leanSyncChanges, RefreshSelection::keep(), true);
        return;
    }
    controller->document()->showError(outcome.error());
    CommandSupport::refresh(controller, failedLeanSyncChanges, RefreshSelection::keep(), true);
}

} // namespace

void LeanBranchingSync::execute(RepositoryController* controller) const
{
    if (controller && controller->document()->gitModule() && LeanSyncDirectory(*controller->document()->gitModule()).exists())
        continueSync(controller);
    else
        startSync(controller);
}

void LeanBranchingSync::startSync(RepositoryController* controller) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryData() || !controller->document()->repositoryStatus() ||
        !controller->document()->commitGraphCache())
        return;
    GitModulePtr module = controller->document()->gitModule();
    const RepositoryReferences& references = *controller->document()->repositoryData()->references;
    const auto localMain = leanbranching::localMainBranch(references, module->settings().values().leanBranchingMainBranch);
    if (!localMain)
        return;
    const auto mainUpstream = leanbranching::upstreamBranch(references, *localMain);
    if (!mainUpstream)
        return;
    const UpstreamStatusCache* upstreamStatus = controller->document()->repositoryData()->upstreamStatus.get();
    const auto main = leanbranching::mainBranch(*module, references, upstreamStatus);
    const auto current = references.activeBranch();
    if (!main || !current)
        return;
    if (current->fullReference() != localMain->fullReference() && localMain->sha() != mainUpstream->sha()) {
        // The refresh counted them: the main branch could not have been found without.
        const UpstreamStatus counts = upstreamStatus->upstreamStatusCache().value(localMain->fullReference());
        if (counts.ahead >= 1 && counts.behind >= 1) {
            CommandSupport::explain(controller, "'" + localMain->name() + "' is not in sync with '" + mainUpstream->name() +
                                                    "'. You must checkout and sync '" + localMain->name() + "' first.");
            return;
        }
    }
    const auto upstream = leanbranching::upstreamBranch(references, *current);
    LeanSyncSteps::Start start{localMain->fullReference(), main->fullReference(), current->fullReference(), current->sha(),
                               upstream ? std::optional(upstream->fullReference()) : std::nullopt,
                               CommandSupport::isWorkingDirectoryDirty(*controller)};
    CommandSupport::scheduleJob(
        controller, "Sync '" + current->name() + "' with '" + main->name() + "'",
        [module, cache = controller->document()->commitGraphCache(),
         submodules = CommandSupport::submodulesToUpdate(*controller),
         start](const std::shared_ptr<JobMonitor>& monitor) {
            return LeanSyncSteps(module, cache, submodules, monitor).start(start);
        },
        finishLeanSync);
}

void LeanBranchingSync::continueSync(RepositoryController* controller) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->commitGraphCache() ||
        !LeanSyncDirectory(*controller->document()->gitModule()).exists())
        return;
    CommandSupport::scheduleJob(
        controller, QStringLiteral("Continue sync"),
        [module = controller->document()->gitModule(), cache = controller->document()->commitGraphCache(),
         submodules = CommandSupport::submodulesToUpdate(*controller)](const std::shared_ptr<JobMonitor>& monitor) {
            return continueSync(module, cache, submodules, monitor);
        },
        finishLeanSync);
}

LeanSyncSteps::Outcome LeanBranchingSync::continueSync(GitModulePtr gitModule, std::shared_ptr<CommitGraphCache> cache,
                                                      SubmodulesToUpdate submodules, std::shared_ptr<JobMonitor> monitor)
{
    // Steps 1 and 3 walk the commit graph.
    if (!cache)
        return ResultError(ResultError::Kind::generic,
                           QStringLiteral("The sync cannot go on before the repository has loaded."));
    return LeanSyncSteps(std::move(gitModule), std::move(cache), std::move(submodules), std::move(monitor)).continueSync();
}

} // namespace krel
