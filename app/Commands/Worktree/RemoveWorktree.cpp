/*
 * Runs the deletion of one worktree from the sheet that asks about it to the state of the tabs
 * afterwards. What the end handler needs is gathered before the sheet opens, and the host is held
 * only weakly in case it is gone by then. Success closes a tab that shows the deleted folder;
 * success and error both end in a full refresh, while a cancel changes nothing.
 */
#include "Commands/Worktree/RemoveWorktree.h"

#include "Commands/CommandSupport.h"
#include "Sheets/Tabs/RepositoryTabs.h"
#include "Commands/Worktree/RemoveWorktreeController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/KrelSheetController.h"
#include "Sheets/Tabs/WeakSheetHost.h"

namespace krel::RemoveWorktree {

void execute(SheetHost& host, const Worktree& worktree)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    WeakSheetHost target(host);
    // The tab of the deleted worktree gives way to its repository's, not to a neighbour.
    QString primary;
    // The path stays empty while no repository data is loaded or when no entry is marked primary,
    // and the success branch hands it on as it is.
    if (const auto data = document->repositoryData())
        for (const Worktree& each : data->worktrees.items())
            if (each.isPrimary)
                primary = each.path;
    // The handler owns copies of the worktree and the path, because it may run after execute has
    // returned and its reference arguments have gone.
    CommandSupport::presentSheet(host, new RemoveWorktreeController(document->gitModule(), worktree),
                                 [target, worktree, primary](KrelSheetController& sheet) {
                                     SheetHost* host = target.get();
                                     if (!host)
                                         return;
                                     switch (sheet.result.kind()) {
                                     case KrelSheetResult::Kind::error:
                                         // An error result can come without an error object; the
                                         // refresh below then runs with no message shown.
                                         if (sheet.result.error())
                                             host->repositoryDocument()->showError(*sheet.result.error());
                                         // Git may fail after it deleted the folder (a file it could
                                         // not remove): the sidebar must show what is left.
                                         break;
                                     case KrelSheetResult::Kind::cancel:
                                         return;
                                     case KrelSheetResult::Kind::success:
                                         if (RepositoryTabs* tabs = host->repositoryTabs())
                                             tabs->closeFirstShowing(worktree.path, primary);
                                         break;
                                     }
                                     // Reached after success and after an error, but not after a
                                     // cancel, which has returned above.
                                     CommandSupport::refresh(*host, Subdomain::all, RefreshSelection::keep(),
                                                             host->isCommitViewHidden());
                                 });
}

} // namespace krel::RemoveWorktree
