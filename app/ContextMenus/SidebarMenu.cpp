/*
 * Sorts the chosen sidebar rows by kind and hands the typed values to the builder of the matching
 * menu. References go first: once one row carries a reference, the function ends with that branch
 * of the code, even if the references are of mixed kinds and nothing was added. Otherwise the
 * first row may settle on a group or remote menu, and after that the rows are tested as one
 * uniform set of stashes, submodules or worktrees. A choice that matches none of these leaves the
 * menu untouched.
 */
#include "ContextMenus/SidebarMenu.h"

#include "ContextMenus/GroupAndObjectMenus.h"
#include "ContextMenus/SidebarReferenceMenus.h"

#include "Sidebar/Items/RefSidebarItem.h"
#include "Sidebar/Items/RemoteSidebarItem.h"
#include "Sidebar/Items/StashSidebarItem.h"
#include "Sidebar/Items/SubmoduleSidebarItem.h"
#include "Sidebar/Items/WorktreeSidebarItem.h"

#include <algorithm>
#include <optional>

using namespace krel;

namespace krel::SidebarMenu {

namespace {

// The references of every chosen row as T, when all of them are of that kind.
template <class T>
std::optional<std::vector<std::shared_ptr<const T>>> allOfKind(const QList<ReferencePtr>& references)
{
    std::vector<std::shared_ptr<const T>> typed;
    for (const ReferencePtr& reference : references) {
        // One failed cast gives up the whole result, so two local branches and a tag yield no list
        // rather than a list of two.
        auto cast = std::dynamic_pointer_cast<const T>(reference);
        if (!cast)
            return std::nullopt;
        typed.push_back(std::move(cast));
    }
    return typed;
}

// What `get` gives for every chosen row, when every row is an item of class I.
template <class I, class V, class Get>
std::optional<std::vector<V>> allItems(const QList<const SidebarItem*>& chosen, Get get)
{
    // With no rows nothing can fail the cast, so the result would be an empty vector and count as
    // a match. The early return in fill() keeps that case away from here.
    std::vector<V> values;
    for (const SidebarItem* item : chosen) {
        const auto* typed = dynamic_cast<const I*>(item);
        if (!typed)
            return std::nullopt;
        values.push_back(get(*typed));
    }
    return values;
}

} // namespace

void fill(QMenu* menu, RepositoryController* controller, const QList<const SidebarItem*>& chosen)
{
    const MenuContext context = MenuContext::of(controller);
    if (chosen.isEmpty() || !context.data || !context.gitModule)
        return;
    QList<ReferencePtr> references;
    for (const SidebarItem* item : chosen) {
        // Rows without a reference are passed over and don't spoil the match, so a branch chosen
        // together with a stash gives the menu of the branch alone.
        if (const auto* ref = dynamic_cast<const RefSidebarItem*>(item))
            references << ref->reference;
    }
    if (!references.isEmpty()) {
        if (const auto local = allOfKind<LocalBranch>(references))
            SidebarReferenceMenus::addLocalBranchItems(menu, context, *local);
        else if (const auto remote = allOfKind<RemoteBranch>(references))
            SidebarReferenceMenus::addRemoteBranchItems(menu, context, *remote);
        else if (const auto tags = allOfKind<Tag>(references))
            SidebarReferenceMenus::addTagItems(menu, context, *tags);
        return;
    }
    const SidebarItem* first = chosen.front();
    if (const auto* group = dynamic_cast<const SidebarGroupItem*>(first)) {
        GroupAndObjectMenus::addGroupItems(menu, context, group->group);
    } else if (const auto* remote = dynamic_cast<const RemoteSidebarItem*>(first)) {
        GroupAndObjectMenus::addRemoteItems(menu, context, remote->remote);
    } else if (const auto stashes = allItems<StashSidebarItem, StashPtr>(chosen, [](const auto& item) { return item.stash; })) {
        GroupAndObjectMenus::addStashItems(menu, context, *stashes);
    } else if (const auto submodules =
                   allItems<SubmoduleSidebarItem, Submodule>(chosen, [](const auto& item) { return item.submodule; })) {
        GroupAndObjectMenus::addSubmoduleItems(menu, context, *submodules);
    } else if (const auto linked = allItems<WorktreeSidebarItem, Worktree>(chosen, [](const auto& item) { return item.worktree; })) {
        GroupAndObjectMenus::addWorktreeItems(menu, context, *linked);
    } else if (const auto main =
                   allItems<MainWorktreeSidebarItem, Worktree>(chosen, [](const auto& item) { return item.worktree; })) {
        GroupAndObjectMenus::addWorktreeItems(menu, context, *main);
    }
}

} // namespace krel::SidebarMenu
