#include "Commands/Patch/StagePatchCommand.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/WorkingDirectory/ApplyPatchGitCommand.h"
#include "Git/Patch/UnifiedDiffExporter.h"
#include "RepositoryTab/RefreshFileStatusCommand.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void StagePatchCommand::execute(RepositoryController* controller, const Diff& partial, bool isNewOrUntracked) const
{
    if (!controller || !controller->gitModule())
        return;
    const auto patch = UnifiedDiffExporter::exportData(partial);
    if (!patch)
        return;
    const QString path = partial.oldFilepath.value_or(partial.newFilepath.value_or(QString()));
    QPointer<RepositoryController> target(controller);
    CommandSupport::runInOrder<CommandSupport::Outcome>(
        [module = controller->gitModule(), patch = *patch] { return ApplyPatchGitCommand::stage(*module, patch); },
        [target, isNewOrUntracked, path](CommandSupport::Outcome outcome) {
            if (!target)
                return;
            // A locked index is shown too: the lines were not staged.
            if (!outcome.ok())
                target->showError(outcome.error());
            if (isNewOrUntracked)
                CommandSupport::refresh(target, Subdomain::changedFiles, RefreshSelection::keep(), false);
            else if (!path.isEmpty())
                RefreshFileStatusCommand::execute(target, {path});
        });
}

} // namespace krel
