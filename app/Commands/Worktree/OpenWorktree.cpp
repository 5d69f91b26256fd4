/*
 * Opens the given worktrees in tabs by posting one queued call for each to the application object.
 * The calls run in list order once execute has returned, so they capture the path and the module
 * by value and use neither the host nor the vector.
 */
#include "Commands/Worktree/OpenWorktree.h"

#include "Sheets/Tabs/RepositoryTabs.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

#include <QCoreApplication>

namespace krel::OpenWorktree {

void execute(SheetHost& host, const std::vector<Worktree>& worktrees)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || worktrees.empty())
        return;
    const GitModulePtr module = document->gitModule();
    RepositoryTabs* tabs = host.repositoryTabs();
    // One turn of the event loop per worktree, after the caller has returned.
    for (const Worktree& worktree : worktrees) {
        QMetaObject::invokeMethod(
            qApp,
            [tabs, path = worktree.path, module] {
                if (tabs)
                    tabs->open(path, module);
            },
            Qt::QueuedConnection);
    }
}

} // namespace krel::OpenWorktree
