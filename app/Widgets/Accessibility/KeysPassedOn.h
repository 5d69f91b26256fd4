#pragma once

#include <functional>

class QWidget;

namespace krel::accessibility {

// When the control with the keys is hidden or disabled (a tab's page as another is shown, a diff
// read again, the commit button once it has committed), Qt passes them to the next control of the
// window's chain, often the toolbar's first button, before the step puts them where they belong;
// a reader hears each stop. Here they stop instead, until the step gives them their place. A key
// pressed while no control has them (the step gave them none) goes to the window's natural place:
// what `placeKeys` gives them, else its first control. And a dialog that closes gives them back
// to the window beneath. A menu of a window blocked by a dialog over it (opened through the
// accessibility tree, which nothing else can) closes at once, leaving the keys to the dialog.
// Installed once the application object exists; safe to call again.
void stopKeysPassingOn();

// How `window` gives the keys their natural place (a main window: its tab's main list).
void setNaturalPlaceOfKeys(QWidget* window, std::function<void()> placeKeys);

} // namespace krel::accessibility
