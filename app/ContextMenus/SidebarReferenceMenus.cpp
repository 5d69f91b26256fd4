/*
 * Builds the menus for chosen local branches, remote branches and tags. The public functions check
 * their input and then split on the count: one reference gets the full menu, several get just the
 * operations that make sense for a set, ending with the copy of their names. Items come from
 * SharedItems and ReferenceSections, or are made here from a title, a command description and a
 * callback. The callbacks run after the menu has been built, so they hold their own copies of the
 * branches, tags and remotes and receive the controller as an argument.
 */
#include "ContextMenus/SidebarReferenceMenus.h"

#include "Commands/CommandSupport.h"
#include "Commands/MenuCommand.h"
#include "ContextMenus/ReferenceSections.h"
#include "ContextMenus/SharedItems.h"

#include "Commands/Branch/Merge/FastForward.h"
#include "Commands/Checkout/CheckoutRevision.h"
#include "Commands/Branch/Merge/FastForwardPull.h"
#include "Commands/Branch/Removal/RemoveLocalBranch.h"
#include "Commands/Reference/PushMultipleBranches.h"
#include "Commands/Branch/Removal/RemoveRemoteBranch.h"
#include "Commands/Remote/Push/PushMultipleTags.h"
#include "Commands/Tag/RemoveTag.h"
#include "Git/Refs/RepositoryReferences.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionDetails/TagDetails/ShowTagDetails.h"
#include "Widgets/Views/DeleteKey.h"

#include <QMenu>

#include <algorithm>

using namespace krel;

namespace krel::SidebarReferenceMenus {

namespace {

// Widens the typed pointers to ReferencePtr for the shared helpers. The range constructor converts
// them one by one, so the new list shares ownership of the same objects.
template <class T>
QList<ReferencePtr> referenceList(const std::vector<std::shared_ptr<const T>>& references)
{
    return QList<ReferencePtr>(references.begin(), references.end());
}

// "<prefix> to '<remote>'…" for one remote, or a submenu "<prefix> to" with "<remote>…" per
// remote; nothing without remotes.
void addPushToRemoteItems(QMenu* menu, const QString& prefix, const RemoteList& remotes,
                          const std::function<void(QMenu*, const QString&, const RemotePtr&)>& addItem)
{
    // With the prefix "Push 3 Tags" and a single remote "origin", the item reads "Push 3 Tags to
    // 'origin'…". With a second remote "fork", a submenu "Push 3 Tags to" holds "origin…" and
    // "fork…" instead.
    if (remotes.size() == 1) {
        addItem(menu, prefix + " to '" + remotes.front()->name() + "'…", remotes.front());
    } else if (remotes.size() > 1) {
        QMenu* submenu = addSubmenu(menu, prefix + " to");
        for (const RemotePtr& remote : remotes)
            addItem(submenu, remote->name() + "…", remote);
    }
}

// Serves both the single and the multiple deletion, with `enabled` left to the caller. It reads
// context.data without a test, which addLocalBranchItems has already made. The references and
// remotes given to the command are those taken while the menu was built, not looked up again when
// the item is chosen.
void addRemoveLocalBranchesItem(QMenu* menu, const MenuContext& context, const QString& title,
                                const std::vector<LocalBranchPtr>& branches, bool enabled)
{
    const RepositoryReferencesPtr references = context.data->references;
    const RemoteList remotes = context.remotes();
    markAsDeleteItem(addCommandItem(menu, title, context.controller, {"RemoveLocalBranch", "execute", describeArguments(branches)},
                                    [branches, references, remotes](RepositoryController* controller) {
                                        RemoveLocalBranch::execute(CommandSupport::hostOf(controller), branches, references, remotes);
                                    },
                                    {}, enabled));
}

void addRemoveRemoteBranchesItem(QMenu* menu, const MenuContext& context, const QString& title,
                                 const std::vector<RemoteBranchPtr>& branches)
{
    const auto& local = context.data->references->localBranches();
    // The command needs the loaded local branches besides the remote ones it deletes. They are
    // copied into a vector so that the callback owns its list and doesn't depend on the container
    // it was read from.
    const std::vector<LocalBranchPtr> localBranches(local.begin(), local.end());
    markAsDeleteItem(addCommandItem(menu, title, context.controller, {"RemoveRemoteBranch", "execute", describeArguments(branches)},
                                    [branches, localBranches](RepositoryController* controller) {
                                        RemoveRemoteBranch::execute(CommandSupport::hostOf(controller), branches, localBranches);
                                    }));
}

// Needs nothing from context.data, unlike the two branch deletions, so addTagItems can call it
// without having tested that pointer.
void addRemoveTagsItem(QMenu* menu, const MenuContext& context, const QString& title, const std::vector<TagPtr>& tags)
{
    markAsDeleteItem(addCommandItem(menu, title, context.controller, {"RemoveTag", "execute", describeArguments(tags)},
                                    [tags](RepositoryController* controller) { RemoveTag::execute(CommandSupport::hostOf(controller), tags); }));
}

// Builds the full menu of one local branch. The caller must have checked context.data and its
// references, since both are dereferenced here.
void addSingleLocalBranchItems(QMenu* menu, const MenuContext& context, const LocalBranchPtr& branch)
{
    const RemoteList& remotes = context.remotes();
    const RemoteBranchPtr upstream = context.upstreamOf(*branch);
    const LocalBranchPtr current = context.activeBranch();
    SharedItems::addCheckoutBranchItem(menu, context, "Checkout '" + branch->name() + "'", branch);
    addMenuSeparator(menu);
    // Without an upstream both the fast-forward and the pull are left out, and the null pointer is
    // passed on to addPullRequestItems. With one, the pull is added just for the active branch,
    // while other branches get the fast-forward alone.
    if (upstream) {
        SharedItems::addFastForwardItem(menu, context, branch, upstream);
        if (branch->isActive())
            SharedItems::addPullItem(menu, context, "Pull '" + upstream->name() + "'", upstream);
    }
    ReferenceSections::addPushItems(menu, context, branch, remotes);
    ReferenceSections::addPullRequestItems(menu, context, branch, upstream, remotes);
    addMenuSeparator(menu);
    // The flag turns off merging a branch into itself, rebasing it on itself and deleting it while
    // it is current. Without an active branch it is false, so the deletion stays enabled, while
    // addMergeAndRebaseItems disables its own items in that case.
    const bool isCurrent = current && *current == *branch;
    SharedItems::addMergeAndRebaseItems(menu, context, branch, !isCurrent);
    addMenuSeparator(menu);
    SharedItems::addNewBranchAndTagItems(menu, context, branch);
    ReferenceSections::addGitFlowItems(menu, context, QList<ReferencePtr>{branch}, context.data->gitFlowSettings);
    addMenuSeparator(menu);
    ReferenceSections::addTrackingItems(menu, context, branch, context.data->references->remoteBranches());
    SharedItems::addRenameItem(menu, context, "Rename '" + branch->name() + "'…", branch);
    addRemoveLocalBranchesItem(menu, context, "Delete '" + branch->name() + "'…", {branch}, !isCurrent);
    SharedItems::addBranchClosingItems(menu, context, branch);
}

void addMultiLocalBranchItems(QMenu* menu, const MenuContext& context, const std::vector<LocalBranchPtr>& branches)
{
    const QString count = QString::number(branches.size());
    // Each branch with an upstream among the remote branches loaded now, and the command that
    // brings it there.
    struct Move {
        LocalBranchPtr branch;
        bool pull;
    };
    // Filled while the menu is built and copied into the callback, so the command acts on the
    // state seen at that time. A branch that doesn't qualify is skipped and doesn't disable the
    // item: of three chosen branches, one of them without an upstream, at most two are moved.
    std::vector<Move> moves;
    for (const LocalBranchPtr& branch : branches) {
        // This test must come before the search, because the comparison below dereferences the
        // upstream reference.
        if (!branch->upstreamFullReference())
            continue;
        const auto& remoteBranches = context.data->references->remoteBranches();
        // A configured upstream isn't enough: its remote branch must be loaded too. The match is
        // on the full reference, not on the short name.
        const bool found = std::any_of(remoteBranches.begin(), remoteBranches.end(), [&](const RemoteBranchPtr& remote) {
            return remote->fullReference() == *branch->upstreamFullReference();
        });
        // The choice is made per branch, so one run of the command can mix pulls and plain
        // fast-forwards.
        if (found)
            moves.push_back({branch, context.isInFrontOfUpstream(*branch)});
    }
    addCommandItem(menu, "Fast-Forward " + count + " Branches to Their Upstreams", context.controller,
                   {"FastForward", "executeEach", describeArguments(branches)}, [moves](RepositoryController* controller) {
                       // The branches are handled in the order in which they were chosen, and the
                       // loop looks at no result before it goes on to the next.
                       for (const Move& move : moves) {
                           if (move.pull)
                               FastForwardPull::execute(CommandSupport::hostOf(controller), move.branch);
                           else
                               FastForward::execute(CommandSupport::hostOf(controller), move.branch);
                       }
                   });
    addPushToRemoteItems(menu, "Push " + count + " Branches", context.remotes(),
                         [&](QMenu* into, const QString& title, const RemotePtr& remote) {
                             // The outer lambda may capture by reference because
                             // addPushToRemoteItems calls it before returning. The inner one runs
                             // when the item is chosen, so it must copy `remote` and `branches`.
                             addCommandItem(into, title, context.controller,
                                            {"PushMultipleBranches", "execute", describeArguments(remote, branches)},
                                            [remote, branches](RepositoryController* controller) {
                                                PushMultipleBranches::execute(CommandSupport::hostOf(controller), remote, branches);
                                            });
                         });
    addMenuSeparator(menu);
    addRemoveLocalBranchesItem(menu, context, "Delete " + count + " Branches…", branches, true);
    addMenuSeparator(menu);
    SharedItems::addCopyNamesItem(menu, context, QStringLiteral("Copy Branch Names"), referenceList(branches));
}

} // namespace

void addLocalBranchItems(QMenu* menu, const MenuContext& context, const std::vector<LocalBranchPtr>& branches)
{
    // Leaves the menu as it was when there is nothing to work on. Both helpers rely on this check,
    // and the non-empty list is what makes front() valid below.
    if (!context.data || !context.data->references || branches.empty())
        return;
    if (branches.size() == 1)
        addSingleLocalBranchItems(menu, context, branches.front());
    else
        addMultiLocalBranchItems(menu, context, branches);
}

void addRemoteBranchItems(QMenu* menu, const MenuContext& context, const std::vector<RemoteBranchPtr>& branches)
{
    if (!context.data || !context.data->references || !context.gitModule || branches.empty())
        return;
    // For several remote branches there is just the deletion and the copy of the names; checkout,
    // pull and merge need a single branch.
    if (branches.size() > 1) {
        addRemoveRemoteBranchesItem(menu, context, "Delete " + QString::number(branches.size()) + " Remote Branches…",
                                    branches);
        addMenuSeparator(menu);
        SharedItems::addCopyNamesItem(menu, context, QStringLiteral("Copy Branch Names"), referenceList(branches));
        return;
    }
    const RemoteBranchPtr& branch = branches.front();
    const LocalBranchPtr current = context.activeBranch();
    SharedItems::addCheckoutBranchItem(menu, context, "Checkout '" + branch->name() + "'", branch);
    addMenuSeparator(menu);
    // The pull needs a local branch as its target. Without an active one the item is still shown,
    // but disabled and naming HEAD, so the menu keeps its shape.
    if (current)
        SharedItems::addPullItem(menu, context, "Pull '" + branch->name() + "' into '" + current->name() + "'…", branch);
    else
        addDisabledItem(menu, "Pull '" + branch->name() + "' into HEAD…");
    addMenuSeparator(menu);
    ReferenceSections::addRemoteBranchPullRequestItem(menu, context, branch, context.remotes());
    addMenuSeparator(menu);
    // Compares commits, not branches: when the active branch is already at the remote branch's
    // commit there is nothing to merge or rebase, and the items are disabled. The same happens
    // without an active branch.
    SharedItems::addMergeAndRebaseItems(menu, context, branch, current && current->sha() != branch->sha());
    addMenuSeparator(menu);
    SharedItems::addNewBranchAndTagItems(menu, context, branch);
    addMenuSeparator(menu);
    addRemoveRemoteBranchesItem(menu, context, "Delete '" + branch->name() + "'…", branches);
    SharedItems::addBranchClosingItems(menu, context, branch);
}

// Builds the menu for one or several tags. In contrast to the two branch functions, it doesn't
// return early without context.data; that pointer is tested just before the custom commands at the
// end.
void addTagItems(QMenu* menu, const MenuContext& context, const std::vector<TagPtr>& tags)
{
    if (tags.empty())
        return;
    const RemoteList& remotes = context.remotes();
    if (tags.size() > 1) {
        const QString count = QString::number(tags.size());
        addPushToRemoteItems(menu, "Push " + count + " Tags", remotes,
                             [&](QMenu* into, const QString& title, const RemotePtr& remote) {
                                 addCommandItem(into, title, context.controller,
                                                {"PushMultipleTags", "execute", describeArguments(remote, tags)},
                                                [remote, tags](RepositoryController* controller) {
                                                    PushMultipleTags::execute(CommandSupport::hostOf(controller), remote, tags);
                                                });
                             });
        addMenuSeparator(menu);
        addRemoveTagsItem(menu, context, "Delete " + count + " Tags…", tags);
        addMenuSeparator(menu);
        SharedItems::addCopyNamesItem(menu, context, QStringLiteral("Copy Tag Names"), referenceList(tags));
        return;
    }
    const TagPtr& tag = tags.front();
    const LocalBranchPtr current = context.activeBranch();
    // Although `tag` is a reference into the caller's vector, the capture copies the pointer
    // itself, so the tag stays alive as long as the callback does.
    addCommandItem(menu, "Checkout '" + tag->name() + "'", context.controller,
                   {"CheckoutRevision", "execute", describeArguments(tag)}, [tag](RepositoryController* controller) {
                       CheckoutRevision::execute(CommandSupport::hostOf(controller), tag);
                   });
    // An annotated tag has an object of its own in git, with details to show. A lightweight tag is
    // just a name for a commit, so it gets no such item.
    if (tag->tagObjectSha())
        addCommandItem(menu, "Show '" + tag->name() + "' Details…", context.controller,
                       {"ShowTagDetails", "execute", describeArguments(tag)},
                       [tag](RepositoryController* controller) {
                           ShowTagDetails::execute(CommandSupport::hostOf(controller), tag);
                       });
    addMenuSeparator(menu);
    ReferenceSections::addTagPushItems(menu, context, tag, remotes, "Push '" + tag->name() + "' to", QString());
    addMenuSeparator(menu);
    // As for remote branches, equal commits disable the items, so a tag at the tip of the active
    // branch can't be merged into it.
    SharedItems::addMergeAndRebaseItems(menu, context, tag, current && current->sha() != tag->sha());
    addMenuSeparator(menu);
    SharedItems::addNewBranchAndTagItems(menu, context, tag);
    addMenuSeparator(menu);
    addRemoveTagsItem(menu, context, "Delete '" + tag->name() + "'…", tags);
    addMenuSeparator(menu);
    SharedItems::addCopyNamesItem(menu, context, QStringLiteral("Copy Tag Name"), {tag});
    if (context.data)
        ReferenceSections::addReferenceCustomCommandItems(menu, context, tag);
}

} // namespace krel::SidebarReferenceMenus
