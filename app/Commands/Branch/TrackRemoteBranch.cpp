/*
 * Presents the sheet for tracking a remote branch, once the document has its module, status and
 * data. On success the branch switched to is announced; errors are shown, and the refresh selects
 * HEAD, which the checkout has moved.
 */
#include "Commands/Branch/TrackRemoteBranch.h"

#include "Commands/Branch/TrackRemoteBranchController.h"
#include "Commands/CommandSupport.h"
#include "Commands/LocalChangesInputs.h"
#include "Git/Commands/Checkout/Checkout.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::TrackRemoteBranch {

void execute(SheetHost& host, RemoteBranchPtr remoteBranch)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !document->repositoryStatus() || !document->repositoryData()
        || !remoteBranch)
        return;
    CommandSupport::presentSheet(
        host, new TrackRemoteBranchController(localChangesInputs(host), std::move(remoteBranch)),
        CommandSupport::announcingSuccess(
            host,
            [](KrelSheetController& ended) {
                // The cast holds because the sheet presented here is a LocalChangesSheet. The name
                // is asked for only at the end, since the user may have changed it in the sheet.
                return git::checkout::switchedText(static_cast<LocalChangesSheet&>(ended).targetName());
            },
            CommandSupport::showErrorAndRefresh(host, Subdomain::all, RefreshSelection::head(),
                                                CommandSupport::dataFirstWhileListShown(host))));
}

} // namespace krel::TrackRemoteBranch
