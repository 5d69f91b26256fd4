/*
 * Checks that the tab is ready for a finish and then presents the sheet that carries it out.
 * `mainBranch` serves only as a condition and for the later selection; the sheet works out the
 * main branch itself from the references.
 */
#include "Commands/LeanBranching/LeanBranchingFinish.h"

#include "Commands/CommandSupport.h"
#include "Commands/LeanBranching/LeanBranchingFinishController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::LeanBranchingFinish {

void execute(SheetHost& host, const ReferencePtr& mainBranch)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !document->repositoryData() || !document->repositoryStatus() ||
        !mainBranch)
        return;
    // Tested before the sheet is made, because its job switches branches and merges in this
    // working directory.
    if (document->repositoryStatus()->workingDirectoryIsDirty()) {
        CommandSupport::explain(host,
                                QStringLiteral("Cannot sync: You have unstaged changes. Please commit or stash them"));
        return;
    }
    const RepositoryReferencesPtr& references = document->repositoryData()->references;
    auto* sheet = new LeanBranchingFinishController(document->gitModule(),
                                                    references ? *references : RepositoryReferences::empty(),
                                                    CommandSupport::submodulesToUpdate(host));
    // The commit is read now, before the job can move the main branch, so the selection keeps the
    // old tip.
    CommandSupport::presentSheet(host, sheet,
                                 CommandSupport::showErrorAndRefresh(host, Subdomain::all,
                                                                     RefreshSelection::of({mainBranch->sha()}),
                                                                     CommandSupport::dataFirstWhileListShown(host)));
}

} // namespace krel::LeanBranchingFinish
