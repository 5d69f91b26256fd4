#pragma once

namespace krel {

class RepositoryController;
class SidebarController;

// Gives a repository tab's sidebar outline and revision table their context menus. Each menu
// is built afresh from the tab's data when it opens and emptied once the chosen item has run,
// so no item outlives the data it was made from.
void installContextMenus(RepositoryController* controller, SidebarController* sidebar);

} // namespace krel
