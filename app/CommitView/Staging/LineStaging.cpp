/*
 * Turns the selected lines of the displayed diff into a partial patch and hands it to
 * StagePatchCommand to be staged, unstaged or discarded. Each action first has stillShown() make a
 * check and gives up when there is none, then asks the text view for the patch in the matching
 * mode. The check travels with the patch and, when called, reads the file's diff again and
 * compares it with the one displayed at the start. Discarding also puts a confirmation between
 * making the patch and applying it.
 */
#include "CommitView/Staging/LineStaging.h"

#include "Commands/CommandSupport.h"
#include "Commands/Patch/StagePatchCommand.h"
#include "Diff/Text/CommitDiffTextView.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "Git/Diff/ParsedDiffContent.h"
#include "RepositoryTab/RepositoryController.h"

#include <QObject>

namespace krel {

namespace LineStaging {

namespace {

// Both diffs run between the same contents: each side's path, mode and object agree.
bool haveSameSides(const Diff& a, const Diff& b)
{
    // The chunks are not compared; a difference in one path, mode or object is enough to make the
    // answer false.
    return a.oldFilepath == b.oldFilepath && a.newFilepath == b.newFilepath && a.oldFileMode == b.oldFileMode &&
        a.newFileMode == b.newFileMode && a.srcObject == b.srcObject && a.dstObject == b.dstObject;
}

// The diff on screen, whose lines the patch holds, against the file's diff of the moment.
StagePatchCommand::StillShown stillShown(const DiffReader& readAgain, const CommitDiffTextView& textView)
{
    // The pointer is kept by the check, so the comparison stays with this diff even if the text
    // view shows another one by then.
    const DiffPtr shown = textView.visualPatch() ? textView.visualPatch()->visualDiff.node : nullptr;
    // Gives an empty function, which the callers test for before they ask for a patch.
    if (!readAgain || !shown)
        return nullptr;
    return [readAgain, shown]() -> GitResult<bool> {
        const auto again = readAgain();
        // A failed read is passed on as an error, distinct from the plain false that means the
        // diff has changed.
        if (!again.ok())
            return again.error();
        // Content of another kind, or parsed content without a diff, counts as no longer shown.
        const auto parsed = std::dynamic_pointer_cast<const ParsedDiffContent>(again.value());
        return parsed && parsed->diff() && haveSameSides(*parsed->diff(), *shown);
    };
}

} // namespace

void toggleStage(RepositoryController* controller, CommitDiffTextView* textView, const DiffReader& readAgain)
{
    if (!textView)
        return;
    if (textView->isStaged()) {
        unstageSelectedLines(controller, textView, readAgain);
        return;
    }
    const auto check = stillShown(readAgain, *textView);
    if (!check)
        return;
    // A null patch means there is nothing to stage, and the call ends without a command.
    if (const DiffPtr partial = textView->selectionPatch(PartialDiffMode::stage))
        StagePatchCommand::execute(CommandSupport::hostOf(controller), *partial, textView->isNewOrUntracked(), check);
}

void unstageSelectedLines(RepositoryController* controller, CommitDiffTextView* textView, const DiffReader& readAgain)
{
    if (!controller || !controller->document()->gitModule() || !textView)
        return;
    const auto check = stillShown(readAgain, *textView);
    if (!check)
        return;
    // The mode and the function go together: a patch made for unstaging is applied by
    // unstagePatch, as one made for discarding is by applyToWorkingTree.
    if (const DiffPtr partial = textView->selectionPatch(PartialDiffMode::unstage))
        StagePatchCommand::applyAndRefresh(CommandSupport::hostOf(controller), *partial, textView->isNewOrUntracked(),
                                           &git::workingDirectory::unstagePatch, check);
}

void discardSelectedLines(RepositoryController* controller, CommitDiffTextView* textView, const DiffReader& readAgain)
{
    if (!controller || !controller->document()->gitModule() || !textView)
        return;
    // Taken now: what the user confirms is what was selected when asked, and is discarded only
    // while the file still holds it.
    const auto check = stillShown(readAgain, *textView);
    if (!check)
        return;
    const DiffPtr partial = textView->selectionPatch(PartialDiffMode::discard);
    // A null patch counts as zero and leaves by the same exit as one without changed lines, so the
    // confirmed action can dereference `partial`.
    const int count = partial ? changedLineCount(*partial) : 0;
    if (count == 0)
        return;
    // One changed line gives "Discard Line", three give "Discard 3 Lines".
    const QString button =
        count == 1 ? QObject::tr("Discard Line") : QObject::tr("Discard %1 Lines").arg(count);
    QPointer<RepositoryController> target(controller);
    // The action holds the patch, the new-file flag and the check, but not the text view, which
    // may be gone or show something else when the user answers.
    CommandSupport::confirm(CommandSupport::hostOf(controller), QStringLiteral("discardLinesAlert"),
                            QObject::tr("Do you want to discard the changes in the selected lines?"),
                            QObject::tr("You can't undo this action."), button,
                            [target, partial, isNew = textView->isNewOrUntracked(), check] {
                                StagePatchCommand::applyAndRefresh(CommandSupport::hostOf(target), *partial, isNew,
                                                                   &git::workingDirectory::applyToWorkingTree, check);
                            });
}

// Context lines are not counted. Replacing two lines by three gives 2 + 3 = 5.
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
