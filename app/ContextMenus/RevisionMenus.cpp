/*
 * Fills the context menu of the revision list according to where the click landed and what is
 * selected. A click on a merge's point gets only expand and collapse items; otherwise the affected
 * rows are collected and decorated, and their number and kind choose between the stash,
 * single-revision and multi-revision menus. Rows are turned into two forms on the way: revision
 * objects for commands that act on commits, and row descriptions for those that also need
 * references, parents or reachability. Items that run on a click copy what they need, since the
 * locals used to build the menu are gone by then.
 */
#include "ContextMenus/RevisionMenus.h"
#include "AI/ShowAiCodeReview.h"

#include "ContextMenus/GroupAndObjectMenus.h"
#include "Commands/MenuCommand.h"
#include "ContextMenus/ReferenceSections.h"
#include "ContextMenus/ReferenceSubmenus.h"
#include "ContextMenus/SharedItems.h"

#include "Commands/Branch/CherryPick/CherryPick.h"
#include "Commands/Branch/Merge/MergeBranch.h"
#include "Commands/Branch/Merge/Rebase.h"
#include "Commands/Patch/SaveAsPatch.h"
#include "InteractiveRebase/RebaseInteractive.h"
#include "Commands/Reset/ResetBranch.h"
#include "Commands/Reset/Revert.h"
#include "Commands/CommandSupport.h"
#include "Commands/Revision/CompareRevisionToWorkingDirectory.h"
#include "Commands/RevisionRow.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Refs/RevisionPoint.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/Graph/RevisionListGraphPainter.h"
#include "RevisionList/RevisionCopy.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/RevisionsDataSource.h"
#include "Widgets/Menus/AlternateMenuItems.h"
#include "Widgets/Menus/ContextMenuRows.h"

#include <QMenu>

#include <algorithm>

using namespace krel;

namespace krel::RevisionMenus {

namespace {

// A stash row yields the stash object itself, so its own data is kept. For a commit a new object
// is made from the row's SHA, with an empty header if the real one has not been loaded. Callers
// can therefore rely on the SHA but not on author or message.
RevisionPtr revisionOf(const DecoratedRevision& row)
{
    const RevisionVisualGraph& graph = *row.revisionVisualGraph;
    if (graph.isStash(row.row))
        return graph.stash(row.row);
    return std::make_shared<const Revision>(graph.sha(row.row), row.revisionHeader.value_or(RevisionHeader{}));
}

// Flattens a decorated row into the plain values the commands take: the labels lose their
// decoration and the parents are copied out of the graph. The header may still be unset, and stash
// rows are marked by the last field, so a mixed selection stays distinguishable.
RevisionRow commandRow(const DecoratedRevision& row)
{
    const RevisionVisualGraph& graph = *row.revisionVisualGraph;
    const auto parents = graph.parents(row.row);
    QList<ReferencePtr> references;
    references.reserve(row.references.size());
    for (const DecoratedReference& label : row.references)
        references << label.reference;
    return {graph.sha(row.row), row.revisionHeader, references, {parents.begin(), parents.end()}, row.isReachable,
            graph.isStash(row.row)};
}

// `rows`: the list's rows of `revisions`, whose headers may not have arrived yet; none for stashes.
void addCopyItems(QMenu* menu, const MenuContext& context, const std::vector<RevisionPtr>& revisions,
                  const std::vector<int64_t>& rows = {})
{
    // The SHAs are known for every row, loaded or not, so this can use the captured revisions
    // directly. The info text needs headers and takes the longer way below.
    addCommandItem(menu, QStringLiteral("Copy Commit SHA"), context.controller,
                   {"CopyRevisionSha", "execute", describeArguments(revisions)},
                   [revisions](RepositoryController*) { RevisionCopy::toClipboard(RevisionCopy::shaText(revisions)); },
                   QKeySequence(Qt::CTRL | Qt::Key_C));
    // Made the alternate of the SHA item directly above, so the two have to be added one after the
    // other.
    makeAlternate(addCommandItem(menu, QStringLiteral("Copy Commit Info"), context.controller,
                                 {"CopyRevisionInfo", "execute", describeArguments(revisions)},
                                 [revisions, rows](RepositoryController* tab) {
                                     // Without row numbers the captured revisions are all there is
                                     // to copy, and no reading takes place.
                                     if (rows.empty()) {
                                         RevisionCopy::toClipboard(RevisionCopy::infoText(revisions));
                                         return;
                                     }
                                     // As the keyboard's copy: rows whose page has not arrived are read first.
                                     tab->revisionsDataSource().withRevisions(rows, [](std::vector<RevisionPtr> read) {
                                         RevisionCopy::toClipboard(RevisionCopy::infoText(read));
                                     });
                                 },
                                 QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)));
}

void addCompareItem(QMenu* menu, const MenuContext& context, const Sha& sha)
{
    addCommandItem(menu, QStringLiteral("Compare to Local Changes"), context.controller,
                   {"CompareRevisionToWorkingDirectory", "execute", {sha.hexString()}},
                   [sha](RepositoryController* controller) {
                       // The git module is checked at the click and not while the menu is built,
                       // so the item is always offered but does nothing when the module is absent.
                       if (controller->document()->gitModule())
                           CompareRevisionToWorkingDirectory::execute(CommandSupport::hostOf(controller), sha);
                   });
}

// `context.data` is dereferenced here, so `fill` returns before this point when it is null.
void addSingleRevisionItems(QMenu* menu, const MenuContext& context, const DecoratedRevision& row)
{
    RepositoryController* controller = context.controller;
    const RevisionRow command = commandRow(row);
    const RevisionPtr revision = revisionOf(row);
    // The separator belongs to the label submenus, so a row without references starts directly
    // with the new branch and tag items.
    if (!command.references.isEmpty()) {
        ReferenceSubmenus::addBranchSubmenus(menu, context, command.references);
        ReferenceSubmenus::addTagSubmenus(menu, context, command.references);
        addMenuSeparator(menu);
    }
    SharedItems::addNewBranchAndTagItems(menu, context, std::make_shared<const RevisionPoint>(revision));
    ReferenceSections::addGitFlowItems(menu, context, command.references, context.data->gitFlowSettings);
    addMenuSeparator(menu);
    const QStringList arguments = describeArguments(revision);
    // The callbacks passed to this helper borrow `command` and `controller` from this method, so
    // they must run before it returns. The items further down fire on a click and capture copies
    // instead.
    const auto section = [&](const char* name, const std::function<void(QMenu*)>& add) {
        addCommandSection(menu, context.controller, QString::fromLatin1(name), arguments, add);
    };
    section("MergeBranch", [&](QMenu* at) { MergeBranch::addMenuItems(at, controller, command); });
    section("Rebase", [&](QMenu* at) { Rebase::addMenuItems(at, controller, command); });
    section("RebaseInteractive",
            [&](QMenu* at) { RebaseInteractive::addRevisionMenuItems(at, controller, command); });
    section("ResetBranch", [&](QMenu* at) { ResetBranch::addMenuItems(at, controller, command); });
    SharedItems::addCheckoutRevisionItem(menu, context, QStringLiteral("Checkout Commit…"), revision->sha());
    // The parents travel with the revision because a merge commit has more than one, and git needs
    // to know which of them to pick against.
    QAction* cherryPick = addCommandItem(menu, QStringLiteral("Cherry-pick Commit…"), context.controller,
                                         {"CherryPick", "execute", arguments},
                                         [revision, parents = command.parents](RepositoryController* tab) {
                                             CherryPick::execute(CommandSupport::hostOf(tab), {revision}, parents);
                                         });
    // Picking HEAD onto itself can only stop git on an empty commit.
    cherryPick->setEnabled(RepositoryReferences::headSha(context.data.get()) != revision->sha());
    addCommandItem(menu, QStringLiteral("Revert Commit…"), context.controller, {"Revert", "execute", arguments},
                   [command](RepositoryController* tab) { Revert::execute(CommandSupport::hostOf(tab), command); });
    addCommandItem(menu, QStringLiteral("Save as Patch…"), context.controller,
                   {"SaveAsPatch", "execute", arguments},
                   [revision](RepositoryController* tab) {
                       SaveAsPatch::execute(CommandSupport::hostOf(tab), {revision});
                   });
    addMenuSeparator(menu);
    addCompareItem(menu, context, revision->sha());
    addMenuSeparator(menu);
    // The filter accepts every command, as the target alone already limits the choice to those for
    // revisions.
    ReferenceSections::addCustomCommandItems(
        menu, context, CustomCommand::Target::revision, [](const CustomCommand&) { return true; },
        CustomCommandEnvironment::Parameter::revision(revision->sha()));
    // The row number goes along so that the info text can be read from the list if the header is
    // missing from `revision`.
    addCopyItems(menu, context, {revision}, {row.row});
}

// Handles two or more rows. The selection may mix commits and stashes, since `fill` comes here as
// soon as one row is a commit.
void addSeveralRevisionItems(QMenu* menu, const MenuContext& context, const std::vector<DecoratedRevisionPtr>& rows)
{
    std::vector<RevisionRow> commandRows;
    std::vector<RevisionPtr> revisions;
    std::vector<int64_t> rowNumbers;
    // The three lists are filled in step, so the same index means the same row in each of them, in
    // the order of `rows`.
    for (const DecoratedRevisionPtr& row : rows) {
        commandRows.push_back(commandRow(*row));
        revisions.push_back(revisionOf(*row));
        rowNumbers.push_back(row->row);
    }
    const QStringList arguments = describeArguments(revisions);
    // As in the single-revision menu, these callbacks borrow locals by reference and must finish
    // before this method ends.
    addCommandSection(menu, context.controller, QStringLiteral("RebaseInteractive"), arguments, [&](QMenu* at) {
        RebaseInteractive::addRevisionsMenuItems(at, context.controller,
                                                          QList<RevisionRow>(commandRows.begin(), commandRows.end()));
    });
    addCommandSection(menu, context.controller, QStringLiteral("CherryPick"), arguments,
                      [&](QMenu* at) { CherryPick::addMenuItems(at, context.controller, commandRows); });
    // A range has exactly two ends, so the item appears for two selected revisions and is left out
    // for three or more.
    if (revisions.size() == 2)
        addCommandItem(menu, QStringLiteral("Save Commit Range as Patch…"), context.controller,
                       {"SaveAsPatch", "execute", arguments},
                       [revisions](RepositoryController* tab) {
                           SaveAsPatch::execute(CommandSupport::hostOf(tab), revisions);
                       });
    if (const auto agents = ShowAiCodeReview::offeredAgents(); !agents.isEmpty()) {
        addMenuSeparator(menu);
        QMenu* ai = addSubmenu(menu, QStringLiteral("AI"));
        // The selection may not form a range. The agents are then still listed, but disabled and
        // with an empty text as the described argument; the check inside the lambda keeps `*range`
        // from being read without a value.
        const std::optional<AiCodeReviewTarget> range = ShowAiCodeReview::rangeOf(rows);
        const QString rangeText = range ? range->first.hexString() + ".." + range->second.hexString() : QString();
        for (const std::optional<AiAgent>& agent : agents)
            addCommandItem(
                ai, ShowAiCodeReview::itemTitle(agent), context.controller,
                {"ShowAiCodeReview", "execute", {rangeText, ShowAiCodeReview::itemTitle(agent)}},
                [range, agent](RepositoryController* tab) {
                    if (range)
                        ShowAiCodeReview::execute(tab, *range, agent);
                },
                {}, range.has_value());
    }
    addMenuSeparator(menu);
    addCopyItems(menu, context, revisions, rowNumbers);
}

// `fill` calls this only when every row is a stash, so the filter below then drops nothing and
// `stashes` matches `rows` one to one.
void addStashRowItems(QMenu* menu, const MenuContext& context, const std::vector<DecoratedRevisionPtr>& rows)
{
    std::vector<StashPtr> stashes;
    for (const DecoratedRevisionPtr& row : rows) {
        if (row->revisionVisualGraph->isStash(row->row))
            stashes.push_back(row->revisionVisualGraph->stash(row->row));
    }
    const QKeySequence deleteKey(Qt::Key_Delete);
    GroupAndObjectMenus::addStashItems(menu, context, stashes, deleteKey);
    addMenuSeparator(menu);
    // A comparison with the local changes takes a single commit, so it is offered for one stash
    // only.
    if (stashes.size() == 1) {
        addCompareItem(menu, context, stashes.front()->sha());
        addMenuSeparator(menu);
    }
    std::vector<RevisionPtr> copied;
    if (stashes.size() == 1 && !rows.empty())
        copied.push_back(revisionOf(*rows.front()));
    else
        copied.assign(stashes.begin(), stashes.end());
    // No row numbers are passed, which makes the info item use these revisions directly instead of
    // reading the list again.
    addCopyItems(menu, context, copied);
}

// Whether the click at `position` was on the commit point of a merge in `row`.
bool isOnMergePoint(RepositoryController& controller, int row, const QPoint& position)
{
    // A row of -1 means the click hit no row, so there is no cell to test.
    if (row < 0)
        return false;
    RevisionTableView& table = *controller.tableView();
    // The decoration must be requested before it is read, because the merge test and the position
    // of the point both come from it. If it is still missing, the click counts as an ordinary one.
    controller.revisionsDataSource().ensureDecoration(row);
    const DecoratedRevisionPtr decorated = controller.revisionsDataSource().decorated(row);
    if (!decorated || !RevisionListGraphPainter::isMerge(*decorated))
        return false;
    const QModelIndex index = table.model()->index(row, RevisionTableModel::Subject);
    const QRect rect = table.visualRect(index);
    // The point's rectangle is relative to the cell while the click is relative to the viewport,
    // so the cell's corner is subtracted first. With the cell at (0, 48), a click at (12, 55) is
    // tested as (12, 7).
    return RevisionListGraphPainter::pointRect(*decorated, rect.height()).contains(QPointF(position - rect.topLeft()));
}

void addMergePointItems(QMenu* menu, RepositoryController& controller, int row)
{
    // The pointer becomes null instead of dangling if the controller is destroyed before an item
    // is chosen.
    const QPointer<RepositoryController> target(&controller);
    const bool collapsed = controller.revisionsDataSource().visualGraph()->isCollapsed(row);
    // Returns the handler for one item instead of running anything now. It keeps `operation` as a
    // bare pointer, so callers must pass string literals, which outlive the menu.
    const auto run = [target](const char* operation, std::function<void(RepositoryController*)> call) {
        return [target, operation, call] { MenuCommands::run(target, {"RepositoryController", operation, {}}, call); };
    };
    // Only the action that would change the row is offered: expand for a collapsed merge, collapse
    // for an open one. The state and the row number are those at the time the menu was built.
    if (collapsed)
        addPlainItem(menu, QStringLiteral("Expand"), run("expand", [row](RepositoryController* tab) { tab->expand(row); }),
                     QKeySequence(Qt::Key_Right));
    else
        addPlainItem(menu, QStringLiteral("Collapse"),
                     run("collapse", [row](RepositoryController* tab) { tab->collapse(row); }), QKeySequence(Qt::Key_Left));
    addMenuSeparator(menu);
    addPlainItem(menu, QStringLiteral("Expand All"),
                 run("disableCollapseAllMode", [](RepositoryController* tab) { tab->disableCollapseAllMode(); }));
    addPlainItem(menu, QStringLiteral("Collapse All"),
                 run("enableCollapseAllMode", [](RepositoryController* tab) { tab->enableCollapseAllMode(); }));
}

} // namespace

void fill(QMenu* menu, RepositoryController* controller, int clickedRow, const QPoint& position)
{
    if (!controller)
        return;
    // This comes first because a click on the point concerns that merge alone, whatever else is
    // selected.
    if (isOnMergePoint(*controller, clickedRow, position)) {
        addMergePointItems(menu, *controller, clickedRow);
        return;
    }
    const MenuContext context = MenuContext::of(controller);
    RevisionsDataSource& source = controller->revisionsDataSource();
    std::vector<DecoratedRevisionPtr> rows;
    for (const int row : contextMenuRows(*controller->tableView(), clickedRow)) {
        // Rows that remain undecorated are skipped, so the choice of menu below counts only usable
        // rows. If two rows are selected and one yields nothing, the single-revision menu is shown
        // for the other.
        source.ensureDecoration(row);
        if (DecoratedRevisionPtr decorated = source.decorated(row))
            rows.push_back(std::move(decorated));
    }
    // A click below the last row with nothing selected: nothing to act on.
    if (rows.empty())
        return;
    // One commit is enough to leave the stash menu: two stashes and a commit get the menu for
    // several revisions, with all three rows.
    const bool anyCommit = std::any_of(rows.begin(), rows.end(), [](const DecoratedRevisionPtr& row) {
        return !row->revisionVisualGraph->isStash(row->row);
    });
    if (!anyCommit) {
        addStashRowItems(menu, context, rows);
        return;
    }
    // Placed after the stash branch, so stash rows still get their menu without repository data,
    // while the revision menus, which read it, do not.
    if (!context.data)
        return;
    if (rows.size() == 1)
        addSingleRevisionItems(menu, context, *rows.front());
    else
        addSeveralRevisionItems(menu, context, rows);
}

} // namespace krel::RevisionMenus
