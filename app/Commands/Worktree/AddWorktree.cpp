#include "Commands/Worktree/AddWorktree.h"

#include "Commands/CommandSupport.h"
#include "Commands/Worktree/AddWorktreeController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void AddWorktree::execute(RepositoryController* controller) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryData())
        return;
    const RepositoryDataPtr& data = controller->document()->repositoryData();
    CommandSupport::presentSheet(
        controller,
        new AddWorktreeController(controller->document()->gitModule(), data->worktrees.items(),
                                  data->references ? data->references->localBranches() : QList<LocalBranchPtr>()),
        CommandSupport::showErrorAndRefresh(controller, Subdomain::all, RefreshSelection::keep(),
                                            CommandSupport::dataFirstWhileListShown(controller)));
}

} // namespace krel
