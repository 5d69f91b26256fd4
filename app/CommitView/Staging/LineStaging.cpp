#include "CommitView/Staging/LineStaging.h"

#include "Commands/CommandSupport.h"
#include "Commands/Patch/StagePatchCommand.h"
#include "Diff/Text/CommitDiffTextView.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "RepositoryTab/RepositoryController.h"

#include <QObject>

namespace krel {

namespace LineStaging {

void toggleStage(RepositoryController* controller, CommitDiffTextView* textView)
{
    if (!textView)
        return;
    if (textView->isStaged()) {
        unstageSelectedLines(controller, textView);
        return;
    }
    if (const DiffPtr partial = textView->selectionPatch(PartialDiffMode::stage))
        StagePatchCommand().execute(controller, *partial, textView->isNewOrUntracked());
}

void unstageSelectedLines(RepositoryController* controller, CommitDiffTextView* textView)
{
    if (!controller || !controller->document()->gitModule() || !textView)
        return;
    if (const DiffPtr partial = textView->selectionPatch(PartialDiffMode::unstage))
        StagePatchCommand::applyAndRefresh(controller, *partial, textView->isNewOrUntracked(),
                                           &git::workingDirectory::unstagePatch, true);
}

void discardSelectedLines(RepositoryController* controller, CommitDiffTextView* textView)
{
    if (!controller || !controller->document()->gitModule() || !textView)
        return;
    // Taken now: what the user confirms is what was selected when asked.
    const DiffPtr partial = textView->selectionPatch(PartialDiffMode::discard);
    const int count = partial ? changedLineCount(*partial) : 0;
    if (count == 0)
        return;
    const QString button =
        count == 1 ? QObject::tr("Discard Line") : QObject::tr("Discard %1 Lines").arg(count);
    QPointer<RepositoryController> target(controller);
    CommandSupport::confirm(controller, QStringLiteral("discardLinesAlert"),
                            QObject::tr("Do you want to discard the changes in the selected lines?"),
                            QObject::tr("You can't undo this action."), button,
                            [target, partial, isNew = textView->isNewOrUntracked()] {
                                StagePatchCommand::applyAndRefresh(target, *partial, isNew,
                                                                   &git::workingDirectory::applyToWorkingTree, true);
                            });
}

int changedLineCount(const Diff& diff)
{
    int count = 0;
    for (const Chunk& chunk : diff.chunks)
        for (const SubChunk& sub : chunk.subChunks)
            count += int(sub.deleted.size() + sub.added.size());
    return count;
}

} // namespace LineStaging

} // namespace krel
