/*
 * Opens the sheet only once the document has its module, status and data and a main branch is
 * given. It gathers the sheet's inputs from the host, then presents the sheet with a handler that
 * names the subdomains a new branch can change.
 */
#include "Commands/LeanBranching/LeanBranchingStart.h"

#include "Commands/CommandSupport.h"
#include "Commands/LeanBranching/LeanBranchingStartController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::LeanBranchingStart {

namespace {

constexpr Subdomain leanStartChanges{Subdomain::head, Subdomain::stashes, Subdomain::checkedOutSettings,
                                     Subdomain::localBranches, Subdomain::workingCopy};

} // namespace

void execute(SheetHost& host, std::shared_ptr<const Branch> mainBranch)
{
    const RepositoryDocument* document = host.repositoryDocument();
    // With one of these missing nothing opens and no message appears. The main branch must be set
    // because the sheet's constructor dereferences it.
    if (!document || !document->gitModule() || !document->repositoryStatus() || !document->repositoryData() ||
        !mainBranch)
        return;
    // The references can be null although the data is there; the sheet then gets an empty set.
    const RepositoryReferencesPtr& references = document->repositoryData()->references;
    auto* sheet = new LeanBranchingStartController(
        {document->gitModule(), CommandSupport::submodulesToUpdate(host), CommandSupport::isWorkingDirectoryDirty(host),
         references ? *references : RepositoryReferences::empty()},
        std::move(mainBranch));
    CommandSupport::presentSheet(host, sheet,
                                 CommandSupport::showErrorAndRefresh(host, leanStartChanges, RefreshSelection::head(),
                                                                     CommandSupport::always(true)));
}

} // namespace krel::LeanBranchingStart
