#pragma once

#include "Sidebar/Items/SidebarItem.h"

#include "Git/Repository/Worktree.h"

namespace krel {

// "Worktree:\t<name>\nLocation:\t<path>\nBranch:\t<branch>" (or "HEAD:\t<short id>" when detached).
QString worktreeToolTip(const Worktree& worktree);
// The last component of the worktree's path; the whole path when it has none.
QString worktreeTitle(const Worktree& worktree);

// The main worktree; the linked ones are its children.
class MainWorktreeSidebarItem : public FolderSidebarItem {
public:
    MainWorktreeSidebarItem(Worktree worktree, FolderSidebarItem* parent);
    const Worktree worktree;
};

class WorktreeSidebarItem : public SidebarItem {
public:
    WorktreeSidebarItem(Worktree worktree, FolderSidebarItem* parent);
    const Worktree worktree;
};

} // namespace krel
