#pragma once

class QAction;
class QMenu;

namespace krel {

// Marks `alternate` as the item that takes the place of the item before it while Alt is held.
void makeAlternate(QAction* alternate);
bool isAlternate(const QAction* item);
// Lets the menu swap its items for their alternates while Alt is down (and back on release).
void enableAlternates(QMenu* menu);

} // namespace krel
