#include "Commands/LeanBranching/LeanBranchingFinish.h"

#include "Commands/CommandSupport.h"
#include "Commands/LeanBranching/LeanBranchingFinishController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void LeanBranchingFinish::execute(RepositoryController* controller, const ReferencePtr& mainBranch) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryData() || !controller->document()->repositoryStatus() ||
        !mainBranch)
        return;
    if (controller->document()->repositoryStatus()->workingDirectoryIsDirty()) {
        CommandSupport::explain(controller, QStringLiteral("Cannot sync: You have unstaged changes. Please commit or stash them"));
        return;
    }
    const RepositoryReferencesPtr& references = controller->document()->repositoryData()->references;
    auto* sheet = new LeanBranchingFinishController(
        controller->document()->gitModule(), references ? *references : RepositoryReferences::empty(),
        CommandSupport::submodulesToUpdate(*controller));
    CommandSupport::presentSheet(controller, sheet,
                                 CommandSupport::showErrorAndRefresh(controller, Subdomain::all,
                                                                     RefreshSelection::of({mainBranch->sha()}),
                                                                     CommandSupport::dataFirstWhileListShown(controller)));
}

} // namespace krel
