#pragma once

namespace krel {

// Makes the Blame and History commands open their windows.
void installHistoryWindows();

} // namespace krel
