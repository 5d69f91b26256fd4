/*
 * Adds menu items that several context menus have in common, so that title, command and enabled
 * state are decided in one place. Each method builds its title from the reference at hand and
 * registers an item with two parts: a textual description of the command with its arguments, and a
 * lambda that executes it. The lambdas capture branches, references and SHAs by value because they
 * run on a later click, and they receive the controller as a parameter at that time. Checks on
 * branch state are made while the menu is built and are not repeated at the click.
 */
#include "ContextMenus/SharedItems.h"

#include "Commands/CommandSupport.h"
#include "Commands/MenuCommand.h"
#include "ContextMenus/ReferenceSections.h"

#include "Commands/Branch/CreateBranch.h"
#include "Commands/Branch/Merge/FastForward.h"
#include "Commands/Branch/Merge/FastForwardPull.h"
#include "Commands/Branch/Merge/MergeBranch.h"
#include "Commands/Branch/Merge/Rebase.h"
#include "Commands/Branch/RenameLocalBranch.h"
#include "Git/Refs/LocalBranch.h"
#include "Commands/Checkout/CheckoutBranch.h"
#include "Commands/Checkout/CheckoutRevision.h"
#include "InteractiveRebase/RebaseInteractive.h"
#include "Commands/Reference/CopyReferenceName.h"
#include "Commands/Remote/Pull.h"
#include "Commands/Tag/CreateTag.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/Graph/RevisionVisualGraph.h"
#include "RevisionList/RevisionsDataSource.h"

#include <QMenu>

#include <span>

using namespace krel;

namespace krel::SharedItems {

namespace {

// The commit as the list knows it: its header when its row is decorated, else an empty one.
RevisionPtr revisionOf(RepositoryController* controller, const Sha& sha)
{
    RevisionsDataSource& source = controller->revisionsDataSource();
    // The lookup takes a range of SHAs, so the single one is wrapped as a span of length one. A
    // commit that is not in the list gives no rows, and `decorated` is then null.
    const std::vector<int64_t> rows = source.visualGraph()->rows(std::span(&sha, 1));
    // Nothing is loaded here: a row that is in the list but not yet decorated also ends up with an
    // empty header. The SHA is right in each case.
    const DecoratedRevisionPtr decorated = rows.empty() ? nullptr : source.decorated(rows.front());
    return std::make_shared<const Revision>(sha, decorated && decorated->revisionHeader ? *decorated->revisionHeader
                                                                                         : RevisionHeader{});
}

} // namespace

// `enabled` affects all three items alike, but it has no influence when there is no active branch,
// as they are all disabled then.
void addMergeAndRebaseItems(QMenu* menu, const MenuContext& context, const ReferencePtr& reference, bool enabled)
{
    const LocalBranchPtr current = context.activeBranch();
    const QString rebaseTitle = "Rebase on '" + reference->name() + "'…";
    const QString interactiveTitle = "Interactively Rebase on '" + reference->name() + "'…";
    // The three items stay in place without an active branch, so the menu keeps its shape. The
    // merge title cannot name a target in that case and uses a general wording.
    if (!current) {
        addDisabledItem(menu, QStringLiteral("Merge into current branch…"));
        addDisabledItem(menu, rebaseTitle);
        addDisabledItem(menu, interactiveTitle);
        return;
    }
    // The argument order differs between merging and rebasing. With `main` active and `topic` as
    // the reference, the merge brings `topic` into `main`, so the reference comes first; the
    // rebases move `main` onto `topic`, so the current branch comes first.
    addCommandItem(menu, "Merge into '" + current->name() + "'…", context.controller,
                   {"MergeBranch", "execute", describeArguments(reference, current)},
                   [reference, current](RepositoryController* controller) {
                       MergeBranch::execute(CommandSupport::hostOf(controller), reference, current);
                   },
                   {}, enabled);
    addCommandItem(menu, rebaseTitle, context.controller, {"Rebase", "execute", describeArguments(current, reference)},
                   [reference, current](RepositoryController* controller) {
                       Rebase::execute(CommandSupport::hostOf(controller), current, reference);
                   },
                   {}, enabled);
    // This command takes the controller itself, unlike the merge and the plain rebase, which take
    // the host derived from it.
    addCommandItem(menu, interactiveTitle, context.controller,
                   {"RebaseInteractive", "execute", describeArguments(current, reference)},
                   [reference, current](RepositoryController* controller) {
                       RebaseInteractive::execute(controller, current, GitPointPtr(reference),
                                                           InteractiveRebaseAction::SelectFirst{});
                   },
                   {}, enabled);
}

void addNewBranchAndTagItems(QMenu* menu, const MenuContext& context, const GitPointPtr& point)
{
    // `point` may be null. The dash only stands in for it in the command's description; the
    // commands themselves receive the null pointer.
    const QString start = point ? point->objectName() : QStringLiteral("-");
    addCommandItem(menu, QStringLiteral("New Branch…"), context.controller, {"CreateBranch", "execute", {start}},
                   [point](RepositoryController* controller) { CreateBranch::execute(CommandSupport::hostOf(controller), point); },
                   upperCaseKey(Qt::Key_B));
    addCommandItem(menu, QStringLiteral("New Tag…"), context.controller, {"CreateTag", "execute", {start}},
                   [point](RepositoryController* controller) { CreateTag::execute(CommandSupport::hostOf(controller), point); },
                   upperCaseKey(Qt::Key_T));
}

void addCopyNamesItem(QMenu* menu, const MenuContext& context, const QString& title, const QList<ReferencePtr>& references)
{
    // The references are copied into the lambda, and the controller is ignored because copying
    // names needs nothing from the tab.
    addCommandItem(menu, title, context.controller, {"CopyReferenceName", "execute", describeArguments(references)},
                   [references](RepositoryController*) { CopyReferenceName::execute(references); });
}

void addCheckoutBranchItem(QMenu* menu, const MenuContext& context, const QString& title,
                           const std::shared_ptr<const Branch>& branch)
{
    // The cast gives null for a remote branch, which therefore always stays enabled. Only a local
    // branch that is already active is disabled, as checking it out would change nothing.
    const auto local = std::dynamic_pointer_cast<const LocalBranch>(branch);
    addCommandItem(menu, title, context.controller, {"CheckoutBranch", "execute", describeArguments(branch)},
                   [branch](RepositoryController* controller) { CheckoutBranch::execute(CommandSupport::hostOf(controller), branch); },
                   {}, !(local && local->isActive()));
}

// `upstream` must not be null, since its name goes into the title. It serves for nothing else:
// both commands receive only the branch.
void addFastForwardItem(QMenu* menu, const MenuContext& context, const LocalBranchPtr& branch,
                        const RemoteBranchPtr& upstream)
{
    const QString title = "Fast-Forward to '" + upstream->name() + "'";
    // The title is the same either way, so the user does not see which command is behind it. The
    // choice is made when the menu is built and stays fixed until the click, even if the branch
    // moves in the meantime.
    if (context.isInFrontOfUpstream(*branch)) {
        addCommandItem(menu, title, context.controller, {"FastForwardPull", "execute", describeArguments(branch)},
                       [branch](RepositoryController* controller) { FastForwardPull::execute(CommandSupport::hostOf(controller), branch); });
    } else {
        addCommandItem(menu, title, context.controller, {"FastForward", "execute", describeArguments(branch)},
                       [branch](RepositoryController* controller) {
                           FastForward::execute(CommandSupport::hostOf(controller), branch);
                       });
    }
}

void addPullItem(QMenu* menu, const MenuContext& context, const QString& title, const RemoteBranchPtr& remoteBranch)
{
    // The `false` in the description repeats the one passed to `Pull::execute` below; the two have
    // to be changed together, or the description no longer matches what runs.
    addCommandItem(menu, title, context.controller, {"Pull", "execute", describeArguments(remoteBranch, false)},
                   [remoteBranch](RepositoryController* controller) {
                       Pull::execute(CommandSupport::hostOf(controller), remoteBranch, false);
                   });
}

// The item has no enabled condition of its own, so it is offered for the active branch too.
void addRenameItem(QMenu* menu, const MenuContext& context, const QString& title, const LocalBranchPtr& branch)
{
    addCommandItem(menu, title, context.controller, {"RenameLocalBranch", "execute", describeArguments(branch)},
                   [branch](RepositoryController* controller) {
                       RenameLocalBranch::execute(CommandSupport::hostOf(controller), branch);
                   });
}

// Forms the end of a branch menu, so callers add their own items before it. The order is fixed: AI
// section, copying the name, then the custom commands.
void addBranchClosingItems(QMenu* menu, const MenuContext& context, const ReferencePtr& branch)
{
    // The check comes before the separator so that no separator is added for a section that is not
    // offered.
    if (ReferenceSections::offersCodeReview()) {
        addMenuSeparator(menu);
        ReferenceSections::addCodeReviewItems(menu, context, branch);
    }
    addMenuSeparator(menu);
    addCopyNamesItem(menu, context, QStringLiteral("Copy Branch Name"), {branch});
    ReferenceSections::addReferenceCustomCommandItems(menu, context, branch);
}

void addCheckoutRevisionItem(QMenu* menu, const MenuContext& context, const QString& title, const Sha& sha)
{
    // Only the SHA is captured, and the revision is built from it at the click. A header that
    // arrived while the menu was open is thus still used.
    addCommandItem(menu, title, context.controller, {"CheckoutRevision", "execute", {sha.hexString()}},
                   [sha](RepositoryController* controller) {
                       CheckoutRevision::execute(CommandSupport::hostOf(controller), revisionOf(controller, sha));
                   });
}

} // namespace krel::SharedItems
