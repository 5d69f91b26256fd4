#include "Commands/Patch/StagePatchCommand.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "Git/Patch/UnifiedDiffExporter.h"
#include "RepositoryTab/RefreshFileStatusCommand.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void StagePatchCommand::execute(RepositoryController* controller, const Diff& partial, bool isNewOrUntracked) const
{
    // A locked index is shown too: the lines were not staged.
    applyAndRefresh(controller, partial, isNewOrUntracked, &git::workingDirectory::stagePatch, false);
}

void StagePatchCommand::applyAndRefresh(RepositoryController* controller, const Diff& partial, bool isNewOrUntracked,
                                        Apply apply, bool quietWhenLocked)
{
    if (!controller || !controller->document()->gitModule())
        return;
    const auto patch = UnifiedDiffExporter::exportData(partial);
    if (!patch)
        return;
    const QString path = partial.oldFilepath.value_or(partial.newFilepath.value_or(QString()));
    QPointer<RepositoryController> target(controller);
    CommandSupport::runInOrder<CommandSupport::Outcome>(
        [module = controller->document()->gitModule(), patch = *patch, apply] { return apply(*module, patch); },
        [target, isNewOrUntracked, path, quietWhenLocked](CommandSupport::Outcome outcome) {
            if (!target)
                return;
            if (!outcome.ok() && !(quietWhenLocked && outcome.error().kind == ResultError::Kind::repositoryIsLocked))
                target->document()->showError(outcome.error());
            if (isNewOrUntracked)
                CommandSupport::refresh(target, Subdomain::changedFiles, RefreshSelection::keep(), false);
            else if (!path.isEmpty())
                RefreshFileStatusCommand::execute(target->document(), {path});
        });
}

} // namespace krel
