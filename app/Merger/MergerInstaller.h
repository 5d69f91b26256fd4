#pragma once

namespace krel {

// Plugs the merge sheet into its command and the conflict view into the commit view's diff pane.
void installMerger();

} // namespace krel
