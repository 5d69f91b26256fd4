#pragma once

namespace krel {

// Connects the AI services to the places that offer them: the commit view's message generators
// and the Commit preference pane's login, log-out and key test.
void installAiFeature();

} // namespace krel
