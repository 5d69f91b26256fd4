#pragma once

class QKeyEvent;
class QWidget;

namespace krel {

// Shift+F10 opens the focused widget's context menu, as the Menu key does: at its current item or
// text cursor. True when the key was taken.
bool openContextMenuFromKeyboard(QWidget* focused, const QKeyEvent& key);

// True while Shift+F10 opens a menu: its Shift picks no alternates.
bool isOpeningFromKeyboard();

// A context menu opened by keys (the Menu key, Shift+F10) opens on its first item, which a
// screen reader reads and Return runs. Called once the application object exists.
void highlightFirstItemOfKeyboardMenus();

} // namespace krel
