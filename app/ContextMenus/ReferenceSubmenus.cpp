#include "ContextMenus/ReferenceSubmenus.h"

#include "Commands/CommandSupport.h"
#include "Commands/MenuCommand.h"
#include "ContextMenus/ReferenceActionsRow.h"
#include "ContextMenus/ReferenceSections.h"
#include "ContextMenus/SharedItems.h"

#include "Commands/Branch/Merge/MergeBranch.h"
#include "Commands/Branch/Removal/RemoveLocalBranch.h"
#include "Commands/Branch/Removal/RemoveRemoteBranch.h"
#include "Commands/Tag/RemoveTag.h"
#include "Git/Refs/RepositoryReferences.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionDetails/TagDetails/ShowTagDetails.h"
#include "Widgets/Menus/HeaderMenuItem.h"

#include <QMenu>

using namespace krel;

namespace krel::ReferenceSubmenus {

namespace {

void addMergeIntoCurrentItem(QMenu* menu, const MenuContext& context, const ReferencePtr& reference,
                             const LocalBranchPtr& current, bool enabled)
{
    addCommandItem(menu, "Merge into '" + current->name() + "'…", context.controller,
                   {"MergeBranch", "execute", describeArguments(reference, current)},
                   [reference, current](RepositoryController* controller) {
                       MergeBranch::execute(CommandSupport::hostOf(controller), reference, current);
                   },
                   {}, enabled);
}

void addDeleteBranchItem(QMenu* menu, const MenuContext& context, const std::shared_ptr<const Branch>& branch)
{
    const RepositoryReferencesPtr references = context.data->references;
    const RemoteList remotes = context.remotes();
    addCommandItem(menu, QStringLiteral("Delete…"), context.controller,
                   {"RemoveReference", "execute", describeArguments(branch)},
                   [branch, references, remotes](RepositoryController* controller) {
                       if (auto local = std::dynamic_pointer_cast<const LocalBranch>(branch)) {
                           RemoveLocalBranch::execute(CommandSupport::hostOf(controller), {local}, references, remotes);
                       } else if (auto remote = std::dynamic_pointer_cast<const RemoteBranch>(branch)) {
                           const auto& localBranches = references->localBranches();
                           RemoveRemoteBranch::execute(CommandSupport::hostOf(controller), {remote}, std::vector<LocalBranchPtr>(localBranches.begin(), localBranches.end()));
                       }
                   });
}

void addBranchActions(QMenu* menu, const MenuContext& context, const std::shared_ptr<const Branch>& branch)
{
    const auto local = std::dynamic_pointer_cast<const LocalBranch>(branch);
    const auto remoteBranch = std::dynamic_pointer_cast<const RemoteBranch>(branch);
    const LocalBranchPtr current = context.activeBranch();
    if (!local || !local->isActive())
        SharedItems::addCheckoutBranchItem(menu, context, QStringLiteral("Checkout"), branch);
    if (remoteBranch)
        ReferenceSections::addRemoteBranchPullRequestItem(menu, context, remoteBranch, context.remotes());
    if (local) {
        addMenuSeparator(menu);
        const RemoteBranchPtr upstream = context.upstreamOf(*local);
        if (upstream) {
            SharedItems::addFastForwardItem(menu, context, local, upstream);
            if (local->isActive())
                SharedItems::addPullItem(menu, context, "Pull '" + upstream->name() + "'", upstream);
        }
        ReferenceSections::addPushItems(menu, context, local, context.remotes());
        ReferenceSections::addPullRequestItems(menu, context, local, upstream, context.remotes());
    }
    if (current && current->sha() != branch->sha()) {
        addMenuSeparator(menu);
        addMergeIntoCurrentItem(menu, context, branch, current, true);
    }
    addMenuSeparator(menu);
    if (local)
        SharedItems::addRenameItem(menu, context, QStringLiteral("Rename…"), local);
    if (!local || !local->isActive())
        addDeleteBranchItem(menu, context, branch);
    SharedItems::addBranchClosingItems(menu, context, branch);
}

void addTagActions(QMenu* menu, const MenuContext& context, const TagPtr& tag)
{
    if (tag->tagObjectSha()) {
        addCommandItem(menu, "Show '" + tag->name() + "' Details…", context.controller,
                       {"ShowTagDetails", "execute", describeArguments(tag)},
                       [tag](RepositoryController* controller) {
                           ShowTagDetails::execute(CommandSupport::hostOf(controller), tag);
                       });
        addMenuSeparator(menu);
    }
    if (context.data) {
        ReferenceSections::addTagPushItems(menu, context, tag, context.remotes(), QStringLiteral("Push"),
                                           "'" + tag->name() + "' to ");
        addMenuSeparator(menu);
        if (const LocalBranchPtr current = context.activeBranch()) {
            addMergeIntoCurrentItem(menu, context, tag, current, current->sha() != tag->sha());
            addMenuSeparator(menu);
        }
    }
    addCommandItem(menu, QStringLiteral("Delete…"), context.controller,
                   {"RemoveTag", "execute", describeArguments(tag)},
                   [tag](RepositoryController* controller) { RemoveTag::execute(CommandSupport::hostOf(controller), {tag}); });
    addMenuSeparator(menu);
    SharedItems::addCopyNamesItem(menu, context, QStringLiteral("Copy Tag Name"), {tag});
    if (context.data)
        ReferenceSections::addReferenceCustomCommandItems(menu, context, tag);
}

// The submenu of one reference: its name as a header, the toggles row and a separator.
QMenu* addReferenceSubmenu(QMenu* menu, const MenuContext& context, const ReferencePtr& reference)
{
    QMenu* submenu = addSubmenu(menu, reference->name());
    addHeaderItem(submenu, reference->name());
    submenu->addAction(referenceActionsItem(context, reference, submenu));
    addMenuSeparator(submenu);
    return submenu;
}

} // namespace

void addBranchSubmenus(QMenu* menu, const MenuContext& context, const QList<ReferencePtr>& references)
{
    if (!context.data || !context.gitModule)
        return;
    for (const ReferencePtr& reference : references) {
        if (auto branch = std::dynamic_pointer_cast<const Branch>(reference))
            addBranchActions(addReferenceSubmenu(menu, context, reference), context, branch);
    }
}

void addTagSubmenus(QMenu* menu, const MenuContext& context, const QList<ReferencePtr>& references)
{
    if (!context.data)
        return;
    for (const ReferencePtr& reference : references) {
        if (auto tag = std::dynamic_pointer_cast<const Tag>(reference))
            addTagActions(addReferenceSubmenu(menu, context, reference), context, tag);
    }
}

} // namespace krel::ReferenceSubmenus
