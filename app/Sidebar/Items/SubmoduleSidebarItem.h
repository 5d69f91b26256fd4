#pragma once

#include "Sidebar/Items/SidebarItem.h"

#include "Git/Repository/Submodule.h"

namespace krel {

// A submodule, titled by its name alone: a name may end in "*" itself, so its changes show
// beside it, not in it.
class SubmoduleSidebarItem : public SidebarItem {
public:
    SubmoduleSidebarItem(Submodule submodule, const QString& name, FolderSidebarItem* parent);
    // False when it was already so.
    bool setDirty(bool dirty);
    bool isDirty() const { return isDirty_; }

    const Submodule submodule;

private:
    bool isDirty_ = false;
};

} // namespace krel
