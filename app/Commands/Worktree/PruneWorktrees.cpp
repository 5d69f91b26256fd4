#include "Commands/Worktree/PruneWorktrees.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/WorkingDirectory/Worktrees.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::PruneWorktrees {

void execute(SheetHost& host)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    CommandSupport::runGitInOrder(
        host,
        [module = document->gitModule()] { return git::worktrees::prune(*module); },
        Subdomain::all, CommandSupport::dataFirstWhileListShown(host));
}

} // namespace krel::PruneWorktrees
