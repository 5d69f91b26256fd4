/*
 * Collects from a tab the inputs of a local-changes sheet. The document is dereferenced unchecked,
 * so callers must ensure there is one; references not loaded yet are replaced by an empty set.
 */
#include "Commands/LocalChangesInputs.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel {

LocalChangesSheet::Inputs localChangesInputs(const SheetHost& host)
{
    const RepositoryDocument& document = *host.repositoryDocument();
    const RepositoryDataPtr& data = document.repositoryData();
    return {document.gitModule(), CommandSupport::submodulesToUpdate(host), CommandSupport::isWorkingDirectoryDirty(host),
            data && data->references ? *data->references : RepositoryReferences::empty()};
}

} // namespace krel
