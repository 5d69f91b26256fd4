/*
 * Turns drags in a repository tab into calls on its RevisionListActions. For rows, rowDragData
 * packs the row number with its commit id, validateDrop tells whether a row can be the target, and
 * acceptDrop checks both ends again before it starts the rebase. For files, draggingEntered looks
 * only for paths, and performDrop decides by the kind of the first one. Nothing is kept between
 * the calls: each asks the controller anew, because the list may have been rebuilt during the
 * drag.
 */
#include "RepositoryTab/RevisionDragAndDrop.h"

#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/RevisionListActions.h"
#include "RevisionList/RevisionRowDrag.h"
#include "RevisionList/RevisionsDataSource.h"
#include "Widgets/DragAndDrop/DraggedFilePaths.h"

#include <QDropEvent>
#include <QFileInfo>

namespace krel {

QMimeData* RevisionDragAndDrop::rowDragData(int row)
{
    // Compares with a list of just this row, so a selection of several rows, or a row outside the
    // selection, cannot be dragged.
    if (controller_.tableView()->selectedRowNumbers() != QList<int>{row})
        return nullptr;
    const DecoratedRevisionPtr decorated = controller_.revisionsDataSource().decorated(row);
    // A stash is no commit of the branch: a rebase cannot move it or fix it up.
    if (!decorated || !decorated->revisionHeader || decorated->revisionVisualGraph->isStash(row))
        return nullptr;
    return RevisionRowDrag::mimeData(row, decorated->revisionVisualGraph->sha(row));
}

bool RevisionDragAndDrop::validateDrop(int row)
{
    const RepositoryDataPtr& data = controller_.document()->repositoryData();
    if (!controller_.revisionListActions() || !data || !data->references || !data->references->activeBranch())
        return false;
    RevisionsDataSource& source = controller_.revisionsDataSource();
    // With 10 rows, row 10 is refused, so there is no drop below the last row.
    if (row < 0 || row >= source.rowCount())
        return false;
    const DecoratedRevisionPtr decorated = source.decorated(row);
    return decorated && decorated->isReachable && !decorated->revisionVisualGraph->isStash(row);
}

bool RevisionDragAndDrop::acceptDrop(const QMimeData* mimeData, int row, DropPosition position)
{
    RevisionListActions* actions = controller_.revisionListActions();
    const RepositoryDataPtr& data = controller_.document()->repositoryData();
    const auto dragged = RevisionRowDrag::read(mimeData);
    if (!dragged || !actions || !controller_.document()->gitModule() || !data || !data->references)
        return false;
    const std::shared_ptr<const LocalBranch>& activeBranch = data->references->activeBranch();
    RevisionsDataSource& source = controller_.revisionsDataSource();
    const RevisionVisualGraph& graph = *source.visualGraph();
    const int64_t from = dragged->row;
    // Row numbers shift when the list is rebuilt, so the row must still hold the commit id the
    // drag started with.
    if (!activeBranch || from >= graph.rowCount() || row < 0 || row >= graph.rowCount()
        || graph.isStash(from) || graph.sha(from) != dragged->sha || !validateDrop(row))
        return false;
    RebaseDropAction action{RebaseDropAction::Kind::fixup, dragged->sha, graph.sha(row)};
    if (position == DropPosition::on) {
        if (from == row)
            return false;
    } else {
        // Above itself or above the row below it, the commit stays where it is.
        if (row == from || row == from + 1)
            return false;
        // With row 4 dragged, a drop above row 3 or row 6 gets here, one above 4 or 5 does not.
        action.kind = RebaseDropAction::Kind::move;
    }
    // The base is the parent of whichever commit comes later along the branch, so that the
    // rebase holds both; a dragged commit off the branch brings its own parent.
    const RevisionStorage& storage = *graph.revisionStorage();
    // For dragged row 2 and target row 5, a true answer takes the parent of row 5 as base, a false
    // one that of row 2.
    const int64_t olderRow = storage.isReachable(action.dragged, activeBranch->sha(), action.target) ? row : from;
    std::optional<Sha> base;
    // For a merge the first parent counts. A root commit has none, and the base then stays empty.
    if (const auto parents = graph.parents(olderRow); !parents.empty())
        base = parents.front();
    actions->rebaseInteractive(&controller_, activeBranch, base, action);
    return true;
}

Qt::DropAction RevisionDragAndDrop::draggingEntered(const QDropEvent& event)
{
    // Any file paths are welcome at this point; whether they can be used is settled on the drop.
    return controller_.revisionListActions() && draggedFilePaths(event) ? Qt::CopyAction : Qt::IgnoreAction;
}

bool RevisionDragAndDrop::performDrop(const QDropEvent& event)
{
    RevisionListActions* actions = controller_.revisionListActions();
    const auto paths = draggedFilePaths(event);
    if (!actions || !paths || paths->isEmpty())
        return false;
    // Of several dropped paths only the first is looked at.
    const QString& path = paths->front();
    const QFileInfo file(path);
    // The suffix is what follows the last dot, compared with case: "a.b.patch" matches, "a.PATCH"
    // does not.
    if (file.suffix() == QLatin1String("patch")) {
        actions->applyPatch(&controller_, path);
        return true;
    }
    if (file.isDir()) {
        actions->openRepository(&controller_, path);
        return true;
    }
    return false;
}

} // namespace krel
