#include "Commands/Reference/PinReference.h"

#include "Commands/CommandSupport.h"
#include "Git/Repository/RepositorySettings.h"
#include "RepositoryTab/RepositoryController.h"

#include <algorithm>

namespace krel {

void PinReference::execute(RepositoryController* controller, const QString& fullReference) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    const RepositoryDataPtr& data = controller->document()->repositoryData();
    QSet<QString> pinned = data && data->references ? data->references->pinned() : QSet<QString>();
    if (!pinned.remove(fullReference))
        pinned.insert(fullReference);
    QStringList list = pinned.values();
    std::sort(list.begin(), list.end());
    GitModule& module = *controller->document()->gitModule();
    module.settings().modify([&](RepositorySettings::Values& values) { values.pinnedReferences = list; });
    // A failed write is logged by the save; the pins hold until the application quits.
    RepositorySettings::save(module);
    CommandSupport::refresh(controller, Subdomain::referenceSettings, RefreshSelection::keep(), true);
}

} // namespace krel
