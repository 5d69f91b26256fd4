#include "Commands/Worktree/PruneWorktrees.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/WorkingDirectory/Worktrees.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void PruneWorktrees::execute(RepositoryController* controller) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    CommandSupport::runGitInOrder(
        controller,
        [module = controller->document()->gitModule()] { return git::worktrees::prune(*module); },
        Subdomain::all, CommandSupport::dataFirstWhileListShown(controller));
}

} // namespace krel
