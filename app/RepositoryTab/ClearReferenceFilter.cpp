#include "RepositoryTab/ClearReferenceFilter.h"

#include "Git/Repository/RepositorySettings.h"
#include "RepositoryTab/RepositoryDocument.h"

namespace krel::ClearReferenceFilter {

void execute(RepositoryDocument& document)
{
    if (!document.gitModule())
        return;
    GitModule& module = *document.gitModule();
    module.settings().modify([](RepositorySettings::Values& values) { values.filterReferences.clear(); });
    // A failed write is logged by the save; the in-memory list is clear either way.
    RepositorySettings::save(module);
    document.invalidatedSubdomains.insert(Subdomain::referenceSettings);
    document.refresh(RefreshSelection::keep(), true);
}

} // namespace krel::ClearReferenceFilter
