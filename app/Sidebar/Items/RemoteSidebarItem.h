#pragma once

#include "Sidebar/Items/SidebarItem.h"

#include "Git/Remotes/Remote.h"

namespace krel {

// A remote; its children are its branches. Titled by the remote's name, its tool tip is the URL
// as configured and its image names the hosting service.
class RemoteSidebarItem : public FolderSidebarItem {
public:
    RemoteSidebarItem(std::shared_ptr<const Remote> remote, FolderSidebarItem* parent);
    // "refs/remotes/<name>/" under the Remotes group; none elsewhere (a pinned copy).
    std::optional<QString> fullReference() const override;

    const std::shared_ptr<const Remote> remote;
};

} // namespace krel
