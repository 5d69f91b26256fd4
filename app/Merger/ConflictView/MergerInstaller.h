#pragma once

namespace krel {

// Plugs the conflict view into the commit view's diff pane.
void installMerger();

} // namespace krel
