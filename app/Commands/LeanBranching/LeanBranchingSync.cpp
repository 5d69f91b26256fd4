#include "Commands/LeanBranching/LeanBranchingSync.h"

#include "Commands/CommandSupport.h"
#include "Commands/LeanBranching/LeanSyncSteps.h"
#include "Git/Remotes/LeanBranching.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::LeanBranchingSync {

namespace {

constexpr Subdomain leanSyncChanges{Subdomain::head, Subdomain::revisions, Subdomain::stashes,
                                    Subdomain::checkedOutSettings, Subdomain::references, Subdomain::workingCopy};
constexpr Subdomain failedLeanSyncChanges{Subdomain::head, Subdomain::revisions, Subdomain::stashes,
                                          Subdomain::references, Subdomain::workingCopy};

// The end of a sync job: the changes re-read, the error of a paused sync shown (also for a
// cancelled job, which leaves the sync paused all the same).
void finishLeanSync(SheetHost* host, const CommandSupport::Outcome& outcome, const JobMonitor&)
{
    if (!host)
        return;
    if (outcome.ok()) {
        CommandSupport::refresh(*host, leanSyncChanges, RefreshSelection::keep(), true);
        return;
    }
    host->repositoryDocument()->showError(outcome.error());
    CommandSupport::refresh(*host, failedLeanSyncChanges, RefreshSelection::keep(), true);
}

} // namespace

void execute(SheetHost& host)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (document && document->gitModule() && LeanSyncDirectory(*document->gitModule()).exists())
        continueSync(host);
    else
        startSync(host);
}

void startSync(SheetHost& host)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !document->repositoryData() || !document->repositoryStatus() ||
        !document->commitGraphCache())
        return;
    GitModulePtr module = document->gitModule();
    const RepositoryReferences& references = *document->repositoryData()->references;
    const auto localMain = leanbranching::localMainBranch(references, module->settings().values().leanBranchingMainBranch);
    if (!localMain)
        return;
    const auto mainUpstream = leanbranching::upstreamBranch(references, *localMain);
    if (!mainUpstream)
        return;
    const UpstreamStatusCache* upstreamStatus = document->repositoryData()->upstreamStatus.get();
    const auto main = leanbranching::mainBranch(*module, references, upstreamStatus);
    const auto current = references.activeBranch();
    if (!main || !current)
        return;
    if (current->fullReference() != localMain->fullReference() && localMain->sha() != mainUpstream->sha()) {
        // The refresh counted them: the main branch could not have been found without.
        const UpstreamStatus counts = upstreamStatus->upstreamStatusCache().value(localMain->fullReference());
        if (counts.ahead >= 1 && counts.behind >= 1) {
            CommandSupport::explain(host, "'" + localMain->name() + "' is not in sync with '" + mainUpstream->name() +
                                                    "'. You must checkout and sync '" + localMain->name() + "' first.");
            return;
        }
    }
    const auto upstream = leanbranching::upstreamBranch(references, *current);
    LeanSyncSteps::Start start{localMain->fullReference(), main->fullReference(), current->fullReference(), current->sha(),
                               upstream ? std::optional(upstream->fullReference()) : std::nullopt,
                               CommandSupport::isWorkingDirectoryDirty(host)};
    CommandSupport::scheduleJob(
        host, "Sync '" + current->name() + "' with '" + main->name() + "'",
        [module, cache = document->commitGraphCache(), submodules = CommandSupport::submodulesToUpdate(host),
         start](const std::shared_ptr<JobMonitor>& monitor) {
            return LeanSyncSteps(module, cache, submodules, monitor).start(start);
        },
        finishLeanSync);
}

void continueSync(SheetHost& host)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !document->commitGraphCache() ||
        !LeanSyncDirectory(*document->gitModule()).exists())
        return;
    CommandSupport::scheduleJob(
        host, QStringLiteral("Continue sync"),
        [module = document->gitModule(), cache = document->commitGraphCache(),
         submodules = CommandSupport::submodulesToUpdate(host)](const std::shared_ptr<JobMonitor>& monitor) {
            return continueSync(module, cache, submodules, monitor);
        },
        finishLeanSync);
}

LeanSyncSteps::Outcome continueSync(GitModulePtr gitModule, std::shared_ptr<CommitGraphCache> cache,
                                    SubmodulesToUpdate submodules, std::shared_ptr<JobMonitor> monitor)
{
    // Steps 1 and 3 walk the commit graph.
    if (!cache)
        return ResultError(ResultError::Kind::generic,
                           QStringLiteral("The sync cannot go on before the repository has loaded."));
    return LeanSyncSteps(std::move(gitModule), std::move(cache), std::move(submodules), std::move(monitor)).continueSync();
}

} // namespace krel::LeanBranchingSync
