#pragma once

class QKeyEvent;
class QWidget;

namespace krel {

// Shift+F10 opens the focused widget's context menu, as the Menu key does: at its current item or
// text cursor. True when the key was taken.
bool openContextMenuFromKeyboard(QWidget* focused, const QKeyEvent& key);

// True while Shift+F10 opens a menu: its Shift picks no alternates.
bool isOpeningFromKeyboard();

} // namespace krel
