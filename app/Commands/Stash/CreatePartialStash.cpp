/*
 * Opens the partial stash sheet with the changed files of the document's current status, and
 * refreshes the affected data when it ends. Without a repository or a status nothing is shown.
 */
#include "Commands/Stash/CreatePartialStash.h"

#include "Commands/CommandSupport.h"
#include "Commands/Stash/CreatePartialStashController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::CreatePartialStash {

namespace {

constexpr Subdomain partialStashChanges{Subdomain::revisions, Subdomain::stashes, Subdomain::references,
                                        Subdomain::workingCopy};

} // namespace

void execute(SheetHost& host, std::vector<ChangedFile> files)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !document->repositoryStatus())
        return;
    // `files` only decides which rows start ticked, while the rows themselves come from the
    // status. A path in `files` that the status does not list therefore gets no row and is not
    // stashed.
    auto* sheet = new CreatePartialStashController(document->gitModule(), std::move(files),
                                                   document->repositoryStatus()->changedFiles);
    CommandSupport::presentSheet(host, sheet,
                                 CommandSupport::showErrorAndRefresh(host, partialStashChanges,
                                                                     RefreshSelection::keep(),
                                                                     CommandSupport::always(false)));
}

} // namespace krel::CreatePartialStash
