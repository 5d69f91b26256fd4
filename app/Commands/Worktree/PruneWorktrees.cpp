/*
 * Prunes the repository's worktrees, asking first when commits held only by a detached HEAD would
 * be lost. execute gives LossConfirmation an assessment, the action that prunes, and a handler for
 * errors. The assessment lists the worktrees afresh instead of relying on the document's data.
 * Both callbacks hold the tab weakly and do nothing once it is gone.
 */
#include "Commands/Worktree/PruneWorktrees.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/WorkingDirectory/Worktrees.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/LossConfirmation.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"

namespace krel::PruneWorktrees {

namespace {

// A gone folder's detached HEAD, and its log, go with the prune: what only it held is lost.
LossConfirmation::Assessment assessment(GitModulePtr module)
{
    return {{{.kind = git::loss::StepKind::pruneWorktrees}}, [module]() -> GitResult<std::optional<LossConfirmation::Alert>> {
        const auto worktrees = git::worktrees::list(*module);
        if (!worktrees.ok())
            return worktrees.error();
        // Collects only detached heads. A headString under "refs/" names a reference that outlives
        // the worktree. Of three prunable worktrees, one on "refs/heads/main", one locked and one
        // detached, only the last adds a commit.
        git::loss::Step step{.kind = git::loss::StepKind::pruneWorktrees};
        // Git keeps locked ones.
        for (const Worktree& worktree : worktrees.value())
            if (worktree.isPrunable && !worktree.lockReason && !worktree.headString.isEmpty() &&
                !worktree.headString.startsWith(QLatin1String("refs/")))
                step.releasedCommits << worktree.headString;
        // An empty optional is a success without an alert, unlike the error returned above when
        // the list cannot be read.
        if (step.releasedCommits.isEmpty())
            return std::optional<LossConfirmation::Alert>();
        // The trailing call evaluates the assessment at once, since this code already runs inside
        // the deferred function and has to return its result.
        return LossConfirmation::assessment(module, step, {QStringLiteral("Pruning worktrees"), QObject::tr("Prune Anyway")})();
    }};
}

} // namespace

void execute(SheetHost& host)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    const GitModulePtr module = document->gitModule();
    const WeakSheetHost target(host);
    LossConfirmation::askUnlessNothingLost(
        host.sheetParent(), assessment(module),
        [target, module] {
            // The tab may have closed while the question was open; then nothing is pruned.
            if (SheetHost* host = target.get())
                CommandSupport::runGitInOrder(
                    *host, [module] { return git::worktrees::prune(*module); }, Subdomain::all,
                    CommandSupport::dataFirstWhileListShown(*host));
        },
        [target](const ResultError& error) {
            if (SheetHost* host = target.get())
                host->repositoryDocument()->showError(error);
        });
}

} // namespace krel::PruneWorktrees
