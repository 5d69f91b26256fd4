#include "Commands/Submodule/RemoveSubmodule.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/Submodules/Submodules.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Jobs/OffInterface.h"
#include "Sheets/Tabs/WeakSheetHost.h"

#include <QWidget>

namespace krel::RemoveSubmodule {

namespace {

void remove(SheetHost& host, const GitModulePtr& module, const QString& path)
{
    // git may take a while on a large submodule: the window stays responsive meanwhile.
    CommandSupport::scheduleJob(
        host, "Delete submodule '" + path + "'",
        [module, path](const std::shared_ptr<JobMonitor>&) { return git::submodules::remove(*module, path); },
        [](SheetHost* host, const CommandSupport::Outcome& outcome, const JobMonitor&) {
            if (!host)
                return;
            if (!outcome.ok())
                host->repositoryDocument()->showError(outcome.error());
            CommandSupport::refresh(*host, Subdomain::all, RefreshSelection::keep(), host->isCommitViewHidden());
        });
}

} // namespace

void execute(SheetHost& host, const QString& path)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    const GitModulePtr module = document->gitModule();
    WeakSheetHost target(host);
    // What would be lost is known before anything is asked or done.
    runOffInterface(
        host.sheetParent(), [module, path] { return git::submodules::checkRemoval(*module, path); },
        [target, module, path](const GitResult<git::submodules::RemovalCheck>& checked) {
            SheetHost* host = target.get();
            if (!host)
                return;
            if (!checked.ok()) {
                host->repositoryDocument()->showError(checked.error());
                return;
            }
            if (!checked.value().uncommittedPaths.isEmpty()) {
                CommandSupport::explain(*host, git::submodules::removalRefusal(path, checked.value().uncommittedPaths));
                return;
            }
            // Named by its folder's name, then by its whole path with what deleting it takes away.
            CommandSupport::confirm(*host, QStringLiteral("removeSubmoduleAlert"),
                                    "Are you sure you want to delete submodule '" + path.section(u'/', -1) + "'?",
                                    "Do you want to delete submodule '" + path + "'? " +
                                        QObject::tr("Its folder is deleted, and it is taken out of .gitmodules "
                                                    "and the index."),
                                    QObject::tr("Delete"), [target, module, path] {
                                        if (SheetHost* host = target.get())
                                            remove(*host, module, path);
                                    });
        });
}

} // namespace krel::RemoveSubmodule
