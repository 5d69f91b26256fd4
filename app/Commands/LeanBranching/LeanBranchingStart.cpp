#include "Commands/LeanBranching/LeanBranchingStart.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

namespace {

constexpr Subdomain leanStartChanges{Subdomain::head, Subdomain::stashes, Subdomain::checkedOutSettings,
                                     Subdomain::localBranches, Subdomain::workingCopy};

} // namespace

void LeanBranchingStart::execute(RepositoryController* controller, std::shared_ptr<const Branch> mainBranch) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryStatus() || !controller->document()->repositoryData() ||
        !mainBranch)
        return;
    LeanBranchingStartSheetInput input{controller->document()->gitModule(), std::move(mainBranch),
                                       CommandSupport::submodulesToUpdate(*controller),
                                       CommandSupport::isWorkingDirectoryDirty(*controller),
                                       controller->document()->repositoryData()->references};
    CommandSupport::openSheet(
        controller, CommandSheets::leanBranchingStart, input,
        CommandSupport::showErrorAndRefresh(controller, leanStartChanges, RefreshSelection::head(),
                                            CommandSupport::always(true)));
}

} // namespace krel
