#pragma once

#include "Sidebar/Items/SidebarItem.h"

#include "GitValues/StashRevision.h"

namespace krel {

// A stash, titled by its message without git's "On <branch>: " and with the whole message as
// tool tip.
class StashSidebarItem : public SidebarItem {
public:
    StashSidebarItem(std::shared_ptr<const StashRevision> stash, FolderSidebarItem* parent);
    const std::shared_ptr<const StashRevision> stash;
};

} // namespace krel
