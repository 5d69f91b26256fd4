/*
 * Uses the saved filter list as the switch: any entry in it, whichever reference it names, leads
 * to clearing, and an empty list leads to a filter on the active branch. Other commands carry out
 * both.
 */
#include "Commands/Reference/ToggleActiveBranchFilter.h"

#include "Commands/Reference/UpdateReferenceFilter.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Repository/RepositorySettings.h"
#include "RepositoryTab/ClearReferenceFilter.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::ToggleActiveBranchFilter {

void execute(SheetHost& host)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    // Hidden references are not looked at, so a repository with only hidden entries gets the
    // filter switched on.
    if (!document->gitModule()->settings().values().filterReferences.isEmpty()) {
        ClearReferenceFilter::execute(*document);
        return;
    }
    const RepositoryDataPtr& data = document->repositoryData();
    // Without an active branch the settings stay as they are. The false keeps hidden entries of
    // other references that still exist.
    if (data && data->references && data->references->activeBranch())
        UpdateReferenceFilter::execute(host, ReferenceFilterState::Filter,
                                                data->references->activeBranch()->fullReference(), false);
}

} // namespace krel::ToggleActiveBranchFilter
