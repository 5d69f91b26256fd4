#include "RepositoryTab/ClearReferenceFilter.h"

#include "Git/Repository/RepositorySettings.h"
#include "RepositoryTab/RefreshRepositoryCommand.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void ClearReferenceFilter::execute(RepositoryController* controller) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    GitModule& module = *controller->document()->gitModule();
    module.settings().modify([](RepositorySettings::Values& values) { values.filterReferences.clear(); });
    // A failed write is logged by the save; the in-memory list is clear either way.
    RepositorySettings::save(module);
    controller->document()->invalidatedSubdomains.insert(Subdomain::referenceSettings);
    controller->document()->refresh(RefreshSelection::keep(), true);
}

} // namespace krel
