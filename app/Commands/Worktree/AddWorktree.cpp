#include "Commands/Worktree/AddWorktree.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void AddWorktree::execute(RepositoryController* controller) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryData())
        return;
    const RepositoryDataPtr& data = controller->document()->repositoryData();
    AddWorktreeSheetInput input{controller->document()->gitModule(), data->worktrees.items(),
                                data->references ? data->references->localBranches() : QList<LocalBranchPtr>()};
    CommandSupport::openSheet(
        controller, CommandSheets::addWorktree, input,
        CommandSupport::showErrorAndRefresh(controller, Subdomain::all, RefreshSelection::keep(),
                                            CommandSupport::dataFirstWhileListShown(controller)));
}

} // namespace krel
