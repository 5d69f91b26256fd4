#pragma once

class QWidget;

namespace krel {

// Escape and the platform's Close key (Ctrl+W) close the window, as they close other
// applications' secondary windows.
void closeWithKeys(QWidget* window);

} // namespace krel
