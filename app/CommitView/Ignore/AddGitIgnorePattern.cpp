/*
 * Opens the sheet for a proposed ignore pattern on the tab's repository and hands over the refresh
 * that follows it, which covers every subdomain and keeps the selection.
 */
#include "CommitView/Ignore/AddGitIgnorePattern.h"

#include "Commands/CommandSupport.h"
#include "CommitView/Ignore/AddGitIgnorePatternController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::AddGitIgnorePattern {

void execute(SheetHost& host, const QString& pattern)
{
    // A tab without a document or an open repository gets no sheet at all.
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    CommandSupport::presentSheet(host, new AddGitIgnorePatternController(document->gitModule(), pattern),
                                 CommandSupport::showErrorAndRefresh(host, Subdomain::all, RefreshSelection::keep(),
                                                                     CommandSupport::dataFirstWhileListShown(host)));
}

} // namespace krel::AddGitIgnorePattern
