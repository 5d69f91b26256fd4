/*
 * Presents the sheet for tracking patterns, seeded with the given one, for a tab that has a
 * repository. Tracking can change more than LFS state, so the completion handler refreshes all
 * domains while keeping the selection.
 */
#include "Commands/Lfs/LfsTrack.h"

#include "Commands/CommandSupport.h"
#include "Commands/Lfs/GitLfsTrackController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::LfsTrack {

void execute(SheetHost& host, const QString& pattern)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    CommandSupport::presentSheet(host, new GitLfsTrackController(document->gitModule(), pattern),
                                 CommandSupport::showErrorAndRefresh(host, Subdomain::all, RefreshSelection::keep(),
                                                                     CommandSupport::dataFirstWhileListShown(host)));
}

} // namespace krel::LfsTrack
