#pragma once

namespace krel {

class KrelWindowController;

// Closes the tab, asking first while a push it started still runs: closing does not stop the push,
// but the tab that would show how it ends goes. Cancel is the default.
void closeTabAsking(KrelWindowController* tab);

} // namespace krel
