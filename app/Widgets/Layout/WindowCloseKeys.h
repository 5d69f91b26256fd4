#pragma once

class QWidget;

namespace krel {

// Escape and the platform's Close key (Ctrl+W) close the window, as they close other
// applications' secondary windows. `escapeToo` false: the window closes on an Escape its controls
// leave alone itself (a dialog, or a window whose fields clear on Escape).
void closeWithKeys(QWidget* window, bool escapeToo = true);

} // namespace krel
