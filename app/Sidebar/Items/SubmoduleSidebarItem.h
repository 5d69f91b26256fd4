#pragma once

#include "Sidebar/Items/SidebarItem.h"

#include "Git/Repository/Submodule.h"

namespace krel {

// A submodule; a "*" after its name while it has changes.
class SubmoduleSidebarItem : public SidebarItem {
public:
    SubmoduleSidebarItem(Submodule submodule, const QString& name, FolderSidebarItem* parent);
    // False when the mark was already so.
    bool setDirty(bool dirty);
    bool isDirty() const { return isDirty_; }

    const Submodule submodule;
    const QString submoduleName;

private:
    bool isDirty_ = false;
};

} // namespace krel
