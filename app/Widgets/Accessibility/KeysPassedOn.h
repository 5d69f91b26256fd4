#pragma once

namespace krel::accessibility {

// When the control with the keys is hidden or disabled (a tab's page as another is shown, a diff
// read again, the commit button once it has committed), Qt passes them to the next control of the
// window's chain, often the toolbar's first button, before the step puts them where they belong;
// a reader hears each stop. Here they stop instead, until the step gives them their place. And a
// dialog that closes gives them back to the window beneath.
// Installed once the application object exists; safe to call again.
void stopKeysPassingOn();

} // namespace krel::accessibility
