/*
 * Builds a stash's row from its message.
 */
#include "Sidebar/Items/StashSidebarItem.h"

#include "Sidebar/Items/SidebarImages.h"

namespace krel {

// The base reads `stash` before the member takes it over, since bases are initialised first.
StashSidebarItem::StashSidebarItem(std::shared_ptr<const StashRevision> stash, FolderSidebarItem* parent)
    : SidebarItem(StashRevision::displayText(stash->header().message), SidebarImages::stash(), stash->header().message),
      stash(std::move(stash))
{
    this->parent = parent;
}

} // namespace krel
