/*
 * Turns double clicks and keys on the revision table into repository commands. A row number leads
 * to its decoration and to the visual graph, which say whether the row is a stash, a labelled
 * commit or a merge, and that picks the command. Commands go out through the tab's
 * RevisionListActions, while copying, collapsing and moving the selection act on the controller
 * and its data source directly. The class stores nothing but the controller reference, so each
 * input reads the selection and graph afresh.
 */
#include "RepositoryTab/RevisionListInput.h"

#include "RepositoryTab/RepositoryController.h"
#include "Git/Refs/RevisionPoint.h"
#include "RepositoryTab/RevisionListActions.h"
#include "RevisionList/RevisionCopy.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/RevisionsDataSource.h"

#include <QKeyEvent>

#include <algorithm>

namespace krel {

// Tries the cases from most to least specific: a stash is applied, a row labelled with a branch
// checks that branch out, and any other commit is offered as a detached checkout. A row whose
// decoration or header is absent does nothing.
void RevisionListInput::handleDoubleClick(int row)
{
    RevisionListActions* actions = controller_.revisionListActions();
    if (row < 0 || !actions)
        return;
    RevisionsDataSource& source = controller_.revisionsDataSource();
    const DecoratedRevisionPtr decorated = source.decorated(row);
    if (!decorated || !decorated->revisionHeader)
        return;
    const RevisionVisualGraph& graph = *decorated->revisionVisualGraph;
    if (graph.isStash(row)) {
        actions->applyStash(&controller_, graph.stash(row));
        return;
    }
    // The first label that is a Branch wins, in label order. With a tag followed by two branches,
    // the cast skips the tag and the first of the two branches is checked out.
    for (const DecoratedReference& label : decorated->references) {
        if (auto branch = std::dynamic_pointer_cast<const Branch>(label.reference)) {
            actions->checkoutBranch(&controller_, branch);
            return;
        }
    }
    actions->checkoutDetached(&controller_, std::make_shared<const Revision>(graph.sha(row), *decorated->revisionHeader));
}

// Returning true takes the key even when the selection gives it nothing to do, for example Delete
// with no row selected. Keys outside the copy chord and the switch return false and stay with the
// caller.
bool RevisionListInput::handleKeyDown(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const QList<int> rows = controller_.tableView()->selectedRowNumbers();
    // Ctrl+C copies the hashes and Ctrl+Alt+C the longer text with messages. With Shift held the
    // chord is not taken here.
    if (event->key() == Qt::Key_C && (modifiers & Qt::ControlModifier) && !(modifiers & Qt::ShiftModifier)) {
        copySelection(modifiers & Qt::AltModifier);
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        deleteSelection(rows);
        return true;
    case Qt::Key_Left:
        if (!rows.isEmpty())
            moveLeft(selectedRow());
        return true;
    case Qt::Key_Right:
        if (!rows.isEmpty())
            controller_.expand(selectedRow());
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        openSelection(rows);
        return true;
    default:
        return false;
    }
}

int RevisionListInput::selectedRow() const
{
    const RevisionTableView* table = controller_.tableView();
    const QModelIndex current = table->currentIndex();
    // In Qt the current index can sit on a row that is not selected, so it counts only if its row
    // is selected too. An empty selection gives -1.
    if (current.isValid() && table->selectionModel()->isRowSelected(current.row(), {}))
        return current.row();
    return table->selectedRowNumbers().value(0, -1);
}

// Acts on stashes or on one row's references, never on a mixture. Two stashes go out in one
// removeStashes call, one commit row offers its labels, and a stash together with a commit does
// nothing.
void RevisionListInput::deleteSelection(const QList<int>& rows)
{
    RevisionListActions* actions = controller_.revisionListActions();
    // An empty selection offers nothing to delete.
    if (rows.isEmpty() || !actions)
        return;
    RevisionsDataSource& source = controller_.revisionsDataSource();
    // Decoration comes before the graph is read; moveLeft and openSelection keep the same order.
    for (int row : rows)
        source.ensureDecoration(row);
    const RevisionVisualGraph& graph = *source.visualGraph();
    if (std::all_of(rows.begin(), rows.end(), [&](int row) { return graph.isStash(row); })) {
        std::vector<std::shared_ptr<const StashRevision>> stashes;
        for (int row : rows)
            stashes.push_back(graph.stash(row));
        actions->removeStashes(&controller_, std::move(stashes));
        return;
    }
    const RepositoryDataPtr& data = controller_.document()->repositoryData();
    if (rows.size() != 1 || !data)
        return;
    const DecoratedRevisionPtr decorated = source.decorated(rows.front());
    if (!decorated)
        return;
    QList<ReferencePtr> references;
    for (const DecoratedReference& label : decorated->references)
        references.append(label.reference);
    actions->removeReferences(&controller_, references, data->references, data->remotes);
}

void RevisionListInput::moveLeft(int row)
{
    RevisionsDataSource& source = controller_.revisionsDataSource();
    source.ensureDecoration(row);
    const RevisionVisualGraph& graph = *source.visualGraph();
    // Left first collapses an expanded merge, a row with more than one parent. Pressed again on
    // the collapsed row, it goes on to the mergeSideEndRow lookup, and the selection stays put if
    // that finds nothing.
    if (graph.parents(row).size() > 1 && !graph.isCollapsed(row)) {
        controller_.collapse(row);
        return;
    }
    if (const auto merge = source.mergeSideEndRow(row))
        controller_.tableView()->selectRowsAndScroll({*merge});
}

// One row opens that commit and two rows open the range between them, with the ends passed in the
// order of `rows`. Three or more have no single diff target, so nothing opens.
void RevisionListInput::openSelection(const QList<int>& rows)
{
    RevisionListActions* actions = controller_.revisionListActions();
    if (!actions || rows.isEmpty() || rows.size() > 2)
        return;
    RevisionsDataSource& source = controller_.revisionsDataSource();
    for (int row : rows)
        source.ensureDecoration(row);
    const RevisionVisualGraph& graph = *source.visualGraph();
    std::shared_ptr<const RevisionDiffTarget> target;
    if (rows.size() == 1)
        target = std::make_shared<RevisionDiffTarget::Revision>(graph.sha(rows[0]));
    else
        target = std::make_shared<RevisionDiffTarget::Range>(graph.sha(rows[0]), graph.sha(rows[1]));
    actions->showRevisionInSeparateWindow(&controller_, target, std::nullopt);
}

void RevisionListInput::copySelection(bool withMessages)
{
    const QList<int> rows = controller_.tableView()->selectedRowNumbers();
    // The callback captures just the flag, so it does not depend on this object when the revisions
    // arrive.
    controller_.revisionsDataSource().withRevisions(
        std::vector<int64_t>(rows.begin(), rows.end()), [withMessages](std::vector<RevisionPtr> revisions) {
            RevisionCopy::toClipboard(withMessages ? RevisionCopy::infoText(revisions)
                                                   : RevisionCopy::shaText(revisions));
        });
}

void RevisionListInput::withSelectedCommit(std::function<void(GitPointPtr)> then)
{
    const RevisionTableView* table = controller_.tableView();
    const QList<int> rows = table->selectedRowNumbers();
    RevisionsDataSource& source = controller_.revisionsDataSource();
    // The decorated() test stands before the graph is dereferenced, and the short circuit keeps
    // that order. A stash row counts as no commit.
    if (!table->hasFocus() || rows.size() != 1 || !source.decorated(rows.front())
        || source.visualGraph()->isStash(rows.front())) {
        then(nullptr);
        return;
    }
    source.withRevisions({rows.front()}, [then = std::move(then)](std::vector<RevisionPtr> revisions) {
        then(std::make_shared<const RevisionPoint>(std::move(revisions.front())));
    });
}

} // namespace krel
