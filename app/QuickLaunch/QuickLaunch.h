#pragma once

namespace krel {

class KrelWindowController;
class QuickLaunchWindowController;

// The application's one quick-launch palette, opened from the toolbar and by Quick Checkout.
namespace QuickLaunch {

// Hands the two window actions their palette; called once at launch.
void install();
// Closes the palette when it has the focus; otherwise replaces it with a fresh one placed
// over the main window, whose selected tab is `mainTab` (null for none).
void toggle(KrelWindowController* mainTab, bool checkout);
// The palette now open; null for none.
QuickLaunchWindowController* current();

} // namespace QuickLaunch

} // namespace krel
