#pragma once

#include "ContextMenus/MenuContext.h"

#include "Git/Refs/GitPoint.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/Reference.h"
#include "Git/Refs/RemoteBranch.h"

#include <QList>

class QMenu;

namespace krel {

// Items that the reference menus of the sidebar and the revision list build alike.
namespace SharedItems {

// "Merge into '<current>'…", "Rebase on '<name>'…" and "Interactively Rebase on '<name>'…",
// enabled by `enabled`; without a current branch the three are shown disabled.
void addMergeAndRebaseItems(QMenu* menu, const MenuContext& context, const ReferencePtr& reference, bool enabled);
// "New Branch…" and "New Tag…" starting at `point`.
void addNewBranchAndTagItems(QMenu* menu, const MenuContext& context, const GitPointPtr& point);
// `title`: the names, one per line, to the clipboard.
void addCopyNamesItem(QMenu* menu, const MenuContext& context, const QString& title, const QList<ReferencePtr>& references);
// The checkout of a branch: a local one, or the tracking of a remote one; off for the branch
// already checked out.
void addCheckoutBranchItem(QMenu* menu, const MenuContext& context, const QString& title,
                           const std::shared_ptr<const Branch>& branch);
// Fast-forward of a local branch to its upstream: the pull when it is strictly in front of it,
// else the plain fast-forward.
void addFastForwardItem(QMenu* menu, const MenuContext& context, const LocalBranchPtr& branch,
                        const RemoteBranchPtr& upstream);
void addPullItem(QMenu* menu, const MenuContext& context, const QString& title, const RemoteBranchPtr& remoteBranch);
void addRenameItem(QMenu* menu, const MenuContext& context, const QString& title, const LocalBranchPtr& branch);
// The end of a branch menu: the AI section when an agent is there, the copy of its name and the
// user's custom commands for it.
void addBranchClosingItems(QMenu* menu, const MenuContext& context, const ReferencePtr& branch);
// The detached checkout of a commit, asked for in the checkout-revision sheet.
void addCheckoutRevisionItem(QMenu* menu, const MenuContext& context, const QString& title, const Sha& sha);

} // namespace SharedItems

} // namespace krel
