#include "Commands/LeanBranching/LeanBranchingStart.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void LeanBranchingStart::execute(RepositoryController* controller, std::shared_ptr<const Branch> mainBranch) const
{
    if (!controller || !controller->gitModule() || !controller->repositoryStatus() || !controller->repositoryData() ||
        !mainBranch)
        return;
    LeanBranchingStartSheetInput input{controller->gitModule(), std::move(mainBranch),
                                       CommandSupport::submodulesToUpdate(*controller),
                                       CommandSupport::isWorkingDirectoryDirty(*controller),
                                       controller->repositoryData()->references};
    CommandSupport::openSheet(
        controller, CommandSheets::leanBranchingStart, input,
        CommandSupport::showErrorAndRefresh(controller, Subdomain(0x6589), RefreshSelection::head(), CommandSupport::always(true)));
}

} // namespace krel
