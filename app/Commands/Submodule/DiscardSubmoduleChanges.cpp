#include "Commands/Submodule/DiscardSubmoduleChanges.h"

#include "Commands/CommandSupport.h"
#include "Commands/StagingSlot.h"
#include "Git/Commands/Submodules/Submodules.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"

#include <QFileInfo>

namespace krel::DiscardSubmoduleChanges {

void execute(StagingSlot* slot, SheetHost& host,
                                      const QStringList& submodulePaths)
{
    QStringList paths = submodulePaths;
    paths.removeDuplicates();
    if (paths.isEmpty())
        return;
    const bool one = paths.size() == 1;
    const QString message = one ? "Do you want to discard all changes in submodule '" + QFileInfo(paths.first()).fileName() + "'?"
                                : "Do you want to discard all changes in " + QString::number(paths.size()) + " submodules?";
    QPointer<StagingSlot> staging(slot);
    WeakSheetHost target(host);
    CommandSupport::confirm(
        host, QStringLiteral("discardSubmodulesAlert"), message,
        QObject::tr("All uncommitted changes will be lost"), one ? QObject::tr("Discard") : QObject::tr("Discard All"),
        [staging, target, paths] {
            SheetHost* host = target.get();
            if (!host)
                return;
            StagingSlot::runDiscard(
                staging, *host, QStringLiteral("Discard Submodules"),
                [module = host->repositoryDocument()->gitModule(), paths](const std::shared_ptr<JobMonitor>& monitor) -> CommandSupport::Outcome {
                    for (const QString& path : paths) {
                        if (monitor->isCanceled())
                            return ResultError(ResultError::Kind::canceled);
                        if (auto reset = git::submodules::discardChanges(*module, path); !reset.ok())
                            return reset;
                    }
                    return std::monostate{};
                },
                Subdomain::workingCopy);
        });
}

} // namespace krel::DiscardSubmoduleChanges
