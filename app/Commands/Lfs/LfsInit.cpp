/*
 * Sets up LFS in a repository through one job, and offers locking of single files from a changed
 * file's menu. The job's result comes back to a completion handler that refreshes the tab before
 * it shows an error. The menu part relies on the repository data already saying that LFS is
 * initialized.
 */
#include "Commands/Lfs/LfsInit.h"

#include "Commands/CommandSupport.h"
#include "Commands/Lfs/LfsLock.h"
#include "Commands/Lfs/LfsUnlock.h"
#include "Git/Commands/Lfs/Lfs.h"
#include "Git/Commands/Lfs/LfsTransfers.h"
#include "Git/Remotes/Remote.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"

#include <QMenu>

namespace krel::LfsInit {

void execute(SheetHost& host)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    CommandSupport::scheduleJob(
        host, QStringLiteral("Initialize GitLFS"),
        [module = document->gitModule()](const std::shared_ptr<JobMonitor>& monitor) -> CommandSupport::Outcome {
            // A failed install ends the job with its own error, and the pull is not tried.
            const auto installed = git::lfs::installLocally(*module, monitor);
            if (!installed.ok())
                return installed;
            return git::lfs::pull(*module, std::nullopt, monitor);
        },
        [](SheetHost* target, const CommandSupport::Outcome& outcome, const JobMonitor&) {
            // The tab may have been closed while the job ran.
            if (!target)
                return;
            // Refreshes on failure too: the install may have succeeded before the pull failed.
            CommandSupport::refresh(*target, Subdomain::repositoryData, RefreshSelection::keep(), true);
            if (!outcome.ok())
                target->repositoryDocument()->showError(outcome.error());
        });
}

void addMenuItems(QMenu* menu, SheetHost& host, const ChangedFile& changedFile)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!menu || !document || !document->repositoryData() || !document->repositoryData()->gitLfsInitialized ||
        changedFile.isSubmodule())
        return;
    menu->addSeparator();
    auto* submenu = new QMenu(QStringLiteral("LFS"), menu);
    // The menu actions can fire after the tab is gone, so they hold a weak host and a copy of the
    // path rather than references.
    const WeakSheetHost target(host);
    const QString path = changedFile.path();
    // Each item runs through its own connection, which a menu that takes the item out to route
    // it does not cut.
    submenu->addAction(makeMenuItem(QStringLiteral("Lock"), true, {}, [target, path] {
        if (SheetHost* host = target.get())
            LfsLock::execute(*host, path);
    }, submenu));
    submenu->addAction(makeMenuItem(QStringLiteral("Unlock"), true, {}, [target, path] {
        if (SheetHost* host = target.get())
            LfsUnlock::execute(*host, path);
    }, submenu));
    QAction* item = menu->addMenu(submenu);
    // One remote outside Bitbucket is enough: Bitbucket plus another host enables the submenu,
    // while Bitbucket alone or no remotes leaves it visible but disabled.
    bool offered = false;
    for (const auto& remote : document->repositoryData()->remotes)
        offered = offered || remote->repositoryUrl().remoteType() != RemoteType::Bitbucket;
    item->setEnabled(offered);
}

} // namespace krel::LfsInit
