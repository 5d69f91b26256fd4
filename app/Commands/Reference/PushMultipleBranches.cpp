/*
 * Opens the sheet for pushing the given local branches to a remote, provided the tab has a
 * document, a git module and repository data, and the remote is not null.
 */
#include "Commands/Reference/PushMultipleBranches.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/Push/PushMultipleBranchesWindowController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::PushMultipleBranches {

void execute(SheetHost& host, RemotePtr remote, std::vector<LocalBranchPtr> branches)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !document->repositoryData() || !remote)
        return;
    // The data can be there without references; the sheet then gets an empty list of remote
    // branches instead of the request being refused.
    const auto& references = document->repositoryData()->references;
    CommandSupport::presentSheet(host,
                                 new PushMultipleBranchesWindowController(
                                     host, document->gitModule(), std::move(remote), std::move(branches),
                                     references ? references->remoteBranches() : QList<RemoteBranchPtr>()),
                                 [](KrelSheetController&) {});
}

} // namespace krel::PushMultipleBranches
