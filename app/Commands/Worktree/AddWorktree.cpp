/*
 * Presents the sheet that adds a worktree, filled with the worktrees and local branches the
 * document has already read. The handler passed with it shows an error and refreshes with the
 * selection kept.
 */
#include "Commands/Worktree/AddWorktree.h"

#include "Commands/CommandSupport.h"
#include "Commands/Worktree/AddWorktreeController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::AddWorktree {

void execute(SheetHost& host)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !document->repositoryData())
        return;
    // The references can be absent although the data is there. The sheet then starts with an empty
    // branch list and accepts no input until it has read the branches itself.
    const RepositoryDataPtr& data = document->repositoryData();
    CommandSupport::presentSheet(
        host,
        new AddWorktreeController(document->gitModule(), data->worktrees.items(),
                                  data->references ? data->references->localBranches() : QList<LocalBranchPtr>()),
        CommandSupport::showErrorAndRefresh(host, Subdomain::all, RefreshSelection::keep(),
                                            CommandSupport::dataFirstWhileListShown(host)));
}

} // namespace krel::AddWorktree
