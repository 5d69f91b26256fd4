#pragma once

namespace krel {

// Lets the repository commands open the git-flow sheets (init, start, finish) and the lean
// branch sheets (start, finish).
void installFlowSheetFactories();

} // namespace krel
