/*
 * Toggles one full reference name in the set of pinned ones, stores the result in the repository's
 * settings, saves them and refreshes. The set to start from is taken from the loaded references,
 * not from the settings.
 */
#include "Commands/Reference/PinReference.h"

#include "Commands/CommandSupport.h"
#include "Git/Repository/RepositorySettings.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

#include <algorithm>

namespace krel::PinReference {

void execute(SheetHost& host, const QString& fullReference)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    const RepositoryDataPtr& data = document->repositoryData();
    QSet<QString> pinned = data && data->references ? data->references->pinned() : QSet<QString>();
    // remove returns false when the name was not in the set, which is exactly when it has to be
    // added.
    if (!pinned.remove(fullReference))
        pinned.insert(fullReference);
    QStringList list = pinned.values();
    // A QSet has no fixed order; sorting makes the same pins give the same saved list.
    std::sort(list.begin(), list.end());
    GitModule& module = *document->gitModule();
    module.settings().modify([&](RepositorySettings::Values& values) { values.pinnedReferences = list; });
    // A failed write is logged by the save; the pins hold until the application quits.
    RepositorySettings::save(module);
    CommandSupport::refresh(host, Subdomain::referenceSettings, RefreshSelection::keep(), true);
}

} // namespace krel::PinReference
