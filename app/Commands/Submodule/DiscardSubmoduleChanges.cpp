#include "Commands/Submodule/DiscardSubmoduleChanges.h"

#include "Commands/CommandSupport.h"
#include "Commands/StagingSlot.h"
#include "Git/Commands/Submodules/Submodules.h"
#include "RepositoryTab/RepositoryController.h"

#include <QFileInfo>

namespace krel {

void DiscardSubmoduleChanges::execute(StagingSlot* slot, RepositoryController* controller,
                                      const QStringList& submodulePaths) const
{
    QStringList paths = submodulePaths;
    paths.removeDuplicates();
    if (paths.isEmpty())
        return;
    const bool one = paths.size() == 1;
    const QString message = one ? "Do you want to discard all changes in submodule '" + QFileInfo(paths.first()).fileName() + "'?"
                                : "Do you want to discard all changes in " + QString::number(paths.size()) + " submodules?";
    QPointer<StagingSlot> staging(slot);
    QPointer<RepositoryController> target(controller);
    CommandSupport::confirm(
        controller, QStringLiteral("discardSubmodulesAlert"), message,
        QObject::tr("All uncommitted changes will be lost"), one ? QObject::tr("Discard") : QObject::tr("Discard All"),
        [staging, target, paths] {
            if (!target)
                return;
            StagingSlot::runDiscard(
                staging, target, QStringLiteral("Discard Submodules"),
                [module = target->document()->gitModule(), paths](const std::shared_ptr<JobMonitor>& monitor) -> CommandSupport::Outcome {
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

} // namespace krel
