#pragma once

#include "Sidebar/Items/SidebarItem.h"

#include "Git/Repository/Submodule.h"

namespace krel {

// A submodule, titled by its name alone: a name may end in "*" itself, so its changes show
// beside it, not in it.
class SubmoduleSidebarItem : public SidebarItem {
public:
    SubmoduleSidebarItem(Submodule submodule, const QString& name, FolderSidebarItem* parent);
    enum class Changes { none, modified, onlyUntracked };
    // False when it was already so.
    bool setChanges(Changes changes);
    Changes changes() const { return changes_; }

    const Submodule submodule;

private:
    Changes changes_ = Changes::none;
};

} // namespace krel
