#pragma once

#include <Qt>

class QAction;
class QMenu;

namespace krel {

// The key that shows a menu's and a button's alternates and makes a click take the form without a
// sheet. Not Alt: on Linux it opens the menu bar and closes an open menu, and window managers take
// Alt-click.
inline constexpr Qt::Key alternateKey = Qt::Key_Shift;
inline constexpr Qt::KeyboardModifier alternateModifier = Qt::ShiftModifier;

// Whether `modifiers` are the alternate modifier alone (the keypad's flag aside). The Shift of
// Shift+F10 only opens a menu.
bool holdsAlternate(Qt::KeyboardModifiers modifiers);

// Marks `alternate` as the item that takes the place of the item before it while the alternate key is held.
void makeAlternate(QAction* alternate);
bool isAlternate(const QAction* item);
// Lets the menu swap its items for their alternates while the alternate key is down (and back on release).
void enableAlternates(QMenu* menu);

} // namespace krel
