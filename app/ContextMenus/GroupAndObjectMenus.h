#pragma once

#include "ContextMenus/MenuContext.h"

#include "Git/Remotes/Remote.h"
#include "GitValues/StashRevision.h"
#include "Git/Repository/Submodule.h"
#include "Git/Repository/Worktree.h"

#include <QKeySequence>

#include <vector>

class QMenu;

namespace krel {

enum class SidebarGroup;

// The sidebar's menus of group headers, remotes, stashes, submodules and worktrees.
namespace GroupAndObjectMenus {

void addGroupItems(QMenu* menu, const MenuContext& context, SidebarGroup group);
void addRemoteItems(QMenu* menu, const MenuContext& context, const RemotePtr& remote);
// Apply, rename and delete of one stash, or the delete of several (`deleteKey` on the delete).
void addStashItems(QMenu* menu, const MenuContext& context, const std::vector<StashPtr>& stashes,
                   const QKeySequence& deleteKey = {});
void addSubmoduleItems(QMenu* menu, const MenuContext& context, const std::vector<Submodule>& submodules);
void addWorktreeItems(QMenu* menu, const MenuContext& context, const std::vector<Worktree>& worktrees);

// The sort order a stored value stands for: 0 to 4, anything else counts as 0.
int sortOrder(int stored);

} // namespace GroupAndObjectMenus

} // namespace krel
