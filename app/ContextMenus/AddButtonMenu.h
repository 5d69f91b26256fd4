#pragma once

class QToolButton;

namespace krel {

class RepositoryController;

// The fixed menu of the sidebar's add button ("SidebarAddPopUpButtonMenu"). Its items never
// change; each time it opens only its Git Flow submenu shows the item that sets git flow up
// (tag 1) or, once it is set up, the start items (tags 2 to 4).
void installAddButtonMenu(QToolButton* button, RepositoryController* controller);

} // namespace krel
