#include "Commands/LeanBranching/LeanBranchingStart.h"

#include "Commands/CommandSupport.h"
#include "Commands/LeanBranching/LeanBranchingStartController.h"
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
    const RepositoryReferencesPtr& references = controller->document()->repositoryData()->references;
    auto* sheet = new LeanBranchingStartController(
        {controller->document()->gitModule(), CommandSupport::submodulesToUpdate(*controller),
         CommandSupport::isWorkingDirectoryDirty(*controller),
         references ? *references : RepositoryReferences::empty()},
        std::move(mainBranch));
    CommandSupport::presentSheet(
        controller, sheet,
        CommandSupport::showErrorAndRefresh(controller, leanStartChanges, RefreshSelection::head(),
                                            CommandSupport::always(true)));
}

} // namespace krel
