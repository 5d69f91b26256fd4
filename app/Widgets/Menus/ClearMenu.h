#pragma once

class QMenu;

namespace krel {

// Empties a menu that is rebuilt each time it opens: the items and submenus it owns are deleted
// (clearing already deletes the items; submenus are children of their own).
void clearMenu(QMenu* menu);

} // namespace krel
