#pragma once

#include "ContextMenus/MenuContext.h"

#include "Git/Refs/Tag.h"

#include <vector>

class QMenu;

namespace krel {

// The sidebar's menus of chosen local branches, remote branches and tags: the whole menu for
// one, the operations on a set for several.
namespace SidebarReferenceMenus {

void addLocalBranchItems(QMenu* menu, const MenuContext& context, const std::vector<LocalBranchPtr>& branches);
void addRemoteBranchItems(QMenu* menu, const MenuContext& context, const std::vector<RemoteBranchPtr>& branches);
void addTagItems(QMenu* menu, const MenuContext& context, const std::vector<std::shared_ptr<const Tag>>& tags);

} // namespace SidebarReferenceMenus

} // namespace krel
