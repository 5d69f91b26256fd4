#include "Commands/Patch/StagePatchCommand.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "Git/Patch/UnifiedDiffExporter.h"
#include "RepositoryTab/RefreshFileStatusCommand.h"
#include "RepositoryTab/RepositoryController.h"

#include <QObject>

namespace krel {

namespace {

// A patch made from an older diff would land its lines where they no longer belong, or a second
// time after a quick second press.
GitResult<std::monostate> applyIfStillShown(const GitModule& gitModule, const QByteArray& patch,
                                            const StagePatchCommand::Apply& apply,
                                            const StagePatchCommand::StillShown& stillShown)
{
    const auto shown = stillShown ? stillShown() : GitResult<bool>(true);
    if (!shown.ok())
        return shown.error();
    if (!shown.value())
        return ResultError(ResultError::Kind::generic,
                           QObject::tr("The file changed after its diff was shown, so nothing was applied. The diff "
                                       "now shows the file as it is: choose the lines again."));
    return apply(gitModule, patch);
}

} // namespace

void StagePatchCommand::execute(RepositoryController* controller, const Diff& partial, bool isNewOrUntracked,
                                StillShown stillShown) const
{
    // A locked index is shown too: the lines were not staged.
    applyAndRefresh(controller, partial, isNewOrUntracked, &git::workingDirectory::stagePatch, false,
                    std::move(stillShown));
}

void StagePatchCommand::applyAndRefresh(RepositoryController* controller, const Diff& partial, bool isNewOrUntracked,
                                        Apply apply, bool quietWhenLocked, StillShown stillShown)
{
    if (!controller || !controller->document()->gitModule())
        return;
    const auto patch = UnifiedDiffExporter::exportData(partial);
    if (!patch)
        return;
    const QString path = partial.oldFilepath.value_or(partial.newFilepath.value_or(QString()));
    QPointer<RepositoryController> target(controller);
    CommandSupport::runInOrder<CommandSupport::Outcome>(
        [module = controller->document()->gitModule(), patch = *patch, apply, stillShown] {
            return applyIfStillShown(*module, patch, apply, stillShown);
        },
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
