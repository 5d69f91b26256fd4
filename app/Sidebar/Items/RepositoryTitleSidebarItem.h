#pragma once

#include "Sidebar/Items/SidebarItem.h"

namespace krel {

// The repository's name above "Local Changes" and "All Commits".
class RepositoryTitleSidebarItem : public FolderSidebarItem {
public:
    RepositoryTitleSidebarItem() : FolderSidebarItem(QStringLiteral("Workspace")) {}
    // The repository that holds this submodule or linked worktree.
    std::optional<QString> parentName;
};

} // namespace krel
