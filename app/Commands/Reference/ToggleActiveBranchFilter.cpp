#include "Commands/Reference/ToggleActiveBranchFilter.h"

#include "Commands/Reference/UpdateReferenceFilter.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Repository/RepositorySettings.h"
#include "RepositoryTab/ClearReferenceFilter.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"

namespace krel {

void ToggleActiveBranchFilter::execute(RepositoryController* controller) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    if (!controller->document()->gitModule()->settings().values().filterReferences.isEmpty()) {
        shared<ClearReferenceFilter>().execute(controller);
        return;
    }
    const RepositoryDataPtr& data = controller->document()->repositoryData();
    if (data && data->references && data->references->activeBranch())
        shared<UpdateReferenceFilter>().execute(controller, ReferenceFilterState::Filter,
                                                data->references->activeBranch()->fullReference(), false);
}

} // namespace krel
