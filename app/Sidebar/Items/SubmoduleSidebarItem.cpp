/*
 * Builds a submodule's row and stores its change state.
 */
#include "Sidebar/Items/SubmoduleSidebarItem.h"

#include "Sidebar/Items/SidebarImages.h"

namespace krel {

// The tool tip can still read `submodule` because the base is initialised before the member moves
// it away.
SubmoduleSidebarItem::SubmoduleSidebarItem(Submodule submodule, const QString& name, FolderSidebarItem* parent)
    : SidebarItem(name, SidebarImages::submodule(),
                  submodule.isInitialized ? submodule.path : submodule.path + QStringLiteral("\nNot initialized")),
      submodule(std::move(submodule))
{
    this->parent = parent;
}

bool SubmoduleSidebarItem::setChanges(Changes changes)
{
    if (changes == changes_)
        return false;
    changes_ = changes;
    return true;
}

} // namespace krel
