/*
 * Connects the host to the sync steps: execute chooses between starting and continuing by whether
 * the sync folder exists. Both routes check the document first, copy what they need into a job,
 * and have the job build a LeanSyncSteps and return its outcome. finishLeanSync receives that
 * outcome on either route and refreshes the host. Progress is kept in the sync folder, so a
 * continued job needs no more than the module, cache, submodules and monitor.
 */
#include "Commands/LeanBranching/LeanBranchingSync.h"

#include "Commands/CommandSupport.h"
#include "Commands/LeanBranching/LeanSyncSteps.h"
#include "Git/Commands/References/References.h"
#include "Git/Remotes/BehindAhead.h"
#include "Git/Remotes/LeanBranching.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::LeanBranchingSync {

namespace {

constexpr Subdomain leanSyncChanges{Subdomain::head, Subdomain::revisions, Subdomain::stashes,
                                    Subdomain::checkedOutSettings, Subdomain::references, Subdomain::workingCopy};
// Differs from the list above in one entry: checkedOutSettings is re-read only after a sync that
// succeeded.
constexpr Subdomain failedLeanSyncChanges{Subdomain::head, Subdomain::revisions, Subdomain::stashes,
                                          Subdomain::references, Subdomain::workingCopy};

// The end of a sync job: the changes re-read, the error of a paused sync shown (also for a
// cancelled job, which leaves the sync paused all the same).
void finishLeanSync(SheetHost* host, const CommandSupport::Outcome& outcome, const JobMonitor&)
{
    // The host pointer can be null by the time the job ends; there is then nothing to show or
    // refresh.
    if (!host)
        return;
    if (outcome.ok()) {
        CommandSupport::refresh(*host, leanSyncChanges, RefreshSelection::keep(), true);
        return;
    }
    host->repositoryDocument()->showError(outcome.error());
    CommandSupport::refresh(*host, failedLeanSyncChanges, RefreshSelection::keep(), true);
}

// A sync of another branch rebases it onto the main branch, which must not have diverged from its
// upstream. Counted when the job runs: the last refresh's counts may be older than either branch.
std::optional<ResultError> mainBranchDivergence(const GitModule& module, const QString& localMain,
                                                const QString& localMainName, const QString& upstream,
                                                const QString& upstreamName)
{
    const auto local = git::references::exactSha(module, localMain);
    if (!local.ok())
        return local.error();
    const auto remote = git::references::exactSha(module, upstream);
    if (!remote.ok())
        return remote.error();
    // A reference that does not exist counts as no divergence, and equal commits need no counting.
    if (!local.value() || !remote.value() || *local.value() == *remote.value())
        return std::nullopt;
    const auto counts = behindAhead(module, *local.value(), *remote.value());
    if (!counts.ok())
        return counts.error();
    // Diverged means that both sides have commits of their own: counts of 2 and 1 are refused,
    // while 0 and 3 or 3 and 0 pass, because one branch then contains the other.
    if (counts.value().first < 1 || counts.value().second < 1)
        return std::nullopt;
    return ResultError(ResultError::Kind::generic, "'" + localMainName + "' is not in sync with '" + upstreamName +
                                                       "'. You must checkout and sync '" + localMainName + "' first.");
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
    // With the main branch itself checked out the divergence test in the job is skipped, since the
    // upstream step rebases that branch onto its upstream anyway.
    const bool syncsMainBranch = current->fullReference() == localMain->fullReference();
    const auto upstream = leanbranching::upstreamBranch(references, *current);
    // The job works from this snapshot of names, sha and dirty state. An empty upstream later
    // makes the steps leave out both the rebase onto it and the push.
    LeanSyncSteps::Start start{localMain->fullReference(), main->fullReference(), current->fullReference(), current->sha(),
                               upstream ? std::optional(upstream->fullReference()) : std::nullopt,
                               CommandSupport::isWorkingDirectoryDirty(host)};
    // The job captures copies and shared pointers but not the variable references, which points
    // into the document's data, whose lifetime the job does not control.
    CommandSupport::scheduleJob(
        host, "Sync '" + current->name() + "' with '" + main->name() + "'",
        [module, cache = document->commitGraphCache(), submodules = CommandSupport::submodulesToUpdate(host), start,
         syncsMainBranch, localMainName = localMain->name(), upstreamFull = mainUpstream->fullReference(),
         upstreamName = mainUpstream->name()](const std::shared_ptr<JobMonitor>& monitor) -> LeanSyncSteps::Outcome {
            // Tested before LeanSyncSteps creates its folder, so a refusal leaves no paused sync
            // behind.
            if (!syncsMainBranch)
                if (auto diverged = mainBranchDivergence(*module, start.localMain, localMainName, upstreamFull, upstreamName))
                    return *diverged;
            return LeanSyncSteps(module, cache, submodules, monitor).start(start);
        },
        finishLeanSync);
}

void continueSync(SheetHost& host)
{
    const RepositoryDocument* document = host.repositoryDocument();
    // The folder is tested here as well because this overload can be called without going through
    // execute.
    if (!document || !document->gitModule() || !document->commitGraphCache() ||
        !LeanSyncDirectory(*document->gitModule()).exists())
        return;
    CommandSupport::scheduleJob(
        host, QStringLiteral("Continue sync"),
        [module = document->gitModule(), cache = document->commitGraphCache(),
         submodules = CommandSupport::submodulesToUpdate(host)](const std::shared_ptr<JobMonitor>& monitor) {
            // The four arguments select the overload below, which runs the steps, and not the one
            // that schedules this job.
            return continueSync(module, cache, submodules, monitor);
        },
        finishLeanSync);
}

// Runs inside the caller's job and schedules none. The module must not be null, since
// LeanSyncSteps dereferences it on construction; a missing cache is reported as an error instead.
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
