#pragma once

namespace krel {

class KrelWindowController;
class QuickLaunchWindowController;
struct InterfaceServices;

// The application's one quick-launch palette, opened from the toolbar and by Quick Checkout.
namespace QuickLaunch {

// Gives the two window actions their palette.
void addTo(InterfaceServices& services);
// Closes the palette when it has the focus; otherwise replaces it with a fresh one placed
// over the main window, whose selected tab is `mainTab` (null for none).
void toggle(KrelWindowController* mainTab, bool checkout);
// The palette now open; null for none.
QuickLaunchWindowController* current();

} // namespace QuickLaunch

} // namespace krel
