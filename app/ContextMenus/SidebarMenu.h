#pragma once

#include <QList>

class QMenu;

namespace krel {

class RepositoryController;
class SidebarItem;

// The sidebar's context menu for the chosen rows (in row order): the menu of their references
// when every chosen reference is of one kind, else the menu of the first row's group or remote,
// or of the stashes, submodules or worktrees when all rows are of that kind.
namespace SidebarMenu {

void fill(QMenu* menu, RepositoryController* controller, const QList<const SidebarItem*>& chosen);

} // namespace SidebarMenu

} // namespace krel
